// nightward play: the game in a window, for a person to play (keyboard and mouse, a gamepad,
// touch), or on the virtual clock writing screenshots at given moments (tests, docs).

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "commands.h"
#include "door_kit/doors/common_script.h"
#include "door_kit/hud/language_text.h"
#include "frontend/play_session.h"
#include "game_flow/story_mode.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/timeline/timeline.h"

namespace nw::cli {

namespace {

// Checks the arguments of the play subcommand and turns them into a frontend::PlayOptions, which
// frontend::run_play then runs. add_play_command binds the options to a shared PlayArgs and
// returns a callback that passes it to run_play_command once parsing is done. That function checks
// one argument after another and returns at the first bad one, so run_play is reached only with a
// complete set. Options left out keep the defaults that PlayOptions has.
constexpr std::string_view command = "play";

// The optional fields tell "not given" from a given value. Seed and quality stay text here,
// because run_play_command parses them and reports errors under their option names.
struct PlayArgs {
    std::string scene;
    std::string content;
    std::optional<std::string> store;
    std::optional<std::string> seed;
    std::string input;
    double fps = 60;
    std::vector<double> screenshot_at;
    std::string out;
    std::string size;
    bool fullscreen = false;
    std::optional<std::string> quality;
    std::optional<float> brightness;
};

// "1280x720" into width and height; false for anything else.
bool parse_size(const std::string& text, int& width, int& height) {
    // The split is at the first 'x', so in "1280x720x2" the height text is "720x2" and fails.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto number = [](std::string_view s, int& out) {
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // from_chars must consume the whole text, which rejects empty parts, spaces and trailing
        // letters. The number is stored before the range check, so width and height mean something
        // only when parse_size returns true.
        return ec == std::errc{} && end == s.data() + s.size() && out >= 64 && out <= 16384;
    };
    return number(std::string_view(text).substr(0, x), width) && number(std::string_view(text).substr(x + 1), height);
}

// What the window needs to know of the game: its languages, where the player's choice goes (the
// level master's current language), and the dialog lines up now for subtitles.
void connect_game(frontend::PlayOptions& o) {
    o.languages = game::language_names();
    o.apply_language = [](Engine&, int language) {
        // Without a level master the choice is dropped here and nothing is changed.
        if (game::CommonScript* master = game::CommonScript::Instance.get()) master->SetCurrentLanguage(language);
    };
    // The list is built anew on each call from the story modes found in the scene at that moment,
    // so no line outlives its scene.
    o.dialog_lines = [](Engine& engine) {
        std::vector<frontend::DialogLine> lines;
        for (const game::StoryMode* story : engine.scene().find_objects_of_type<game::StoryMode>())
            for (game::StoryMode::ShownLine& line : story->shown_lines())
                lines.push_back({std::move(line.speaker), std::move(line.text)});
        return lines;
    };
}

int run_play_command(const PlayArgs& a) {
    frontend::PlayOptions o;
    connect_game(o);
    // Written as a negated comparison so that NaN fails too; isfinite rejects infinity. It comes
    // before the screenshot moments, whose check multiplies by this rate.
    if (!(a.fps > 0) || !std::isfinite(a.fps))
        return usage_error(command, fmt::format("--fps must be a number above 0, got {}", a.fps));
    o.fps = a.fps;
    if (a.seed) {
        auto seed = parse_unsigned(command, "--seed", *a.seed);
        if (!seed) return exit_usage;
        o.seed = *seed;
    }
    // The moment times the frame rate must fit an int. At 60 frames per second, 35791394 seconds
    // gives 2147483640 and passes, while 35791395 gives 2147483700 and is refused.
    for (double s : a.screenshot_at)
        if (!(s >= 0) || !std::isfinite(s) || s * a.fps > INT_MAX)
            return usage_error(command, fmt::format("--screenshot-at takes moments of 0 seconds or more, got {}", s));
    o.screenshot_at = a.screenshot_at;
    // Sorting must come first, because unique drops only neighbouring repeats: 2,1,2 becomes 1,2.
    std::sort(o.screenshot_at.begin(), o.screenshot_at.end());
    o.screenshot_at.erase(std::unique(o.screenshot_at.begin(), o.screenshot_at.end()), o.screenshot_at.end());
    if (!o.screenshot_at.empty()) {
        std::error_code ec;
        if (a.out.empty()) return usage_error(command, "--screenshot-at needs --out DIR");
        // The error_code overload returns false instead of throwing, so an unreadable path ends in
        // the same message as a missing one. The folder is not created here.
        if (!std::filesystem::is_directory(a.out, ec))
            return usage_error(command, fmt::format("screenshot folder '{}' does not exist", a.out));
        o.out_dir = a.out;
    }
    // The numbers go straight into the options; without --size the defaults there stay.
    if (!a.size.empty() && !parse_size(a.size, o.width, o.height))
        return usage_error(command, fmt::format("--size must be WIDTHxHEIGHT (64 to 16384 each), got '{}'", a.size));
    if (a.quality) {
        auto quality = parse_whole(command, "--quality", *a.quality, 0, 2);
        if (!quality) return exit_usage;
        o.quality = static_cast<int>(*quality);
    }
    // The negated range test also refuses NaN. Both ends, 0.5 and 2.5, are allowed.
    if (a.brightness && !(*a.brightness >= 0.5f && *a.brightness <= 2.5f))
        return usage_error(command, fmt::format("--brightness must be from 0.5 to 2.5, got {}", *a.brightness));
    o.brightness = a.brightness;
    o.fullscreen = a.fullscreen;

    // The content folder has to be known first, since the scene is chosen from it.
    auto content = resolve_content_dir(a.content, command);
    if (!content) return exit_usage;
    o.content_dir = *content;
    const auto scene = choose_scene(command, *content, a.scene);
    if (!scene) return exit_usage;
    o.scene = *scene;
    std::optional<Timeline> timeline;
    if (!load_input_timeline(command, a.input, timeline)) return exit_usage;
    // The options hold a pointer to the local timeline. That works because run_play returns before
    // the local is destroyed; a run that outlived this function would need its own copy.
    if (timeline) o.timeline = &*timeline;
    // ":memory:" is not a file, so there is nothing to try opening. Only a path given by the user
    // is checked here, not the default one.
    if (a.store && *a.store != ":memory:" && !store_opens(command, *a.store)) return exit_usage;
    o.store_path = a.store ? *a.store : frontend::player_store_path();
    return frontend::run_play(o);
}

}  // namespace

Command add_play_command(CLI::App& app) {
    // Shared because the parser writes into these fields after this function has returned. The
    // callback's copy of the pointer keeps them alive until the command runs.
    auto a = std::make_shared<PlayArgs>();
    CLI::App* play = app.add_subcommand("play", "Play a scene in a window (or write screenshots of it)");
    play->add_option("--scene", a->scene, "Scene of the build list to start (default: build position 0)")->type_name("NAME");
    play->add_option("--content", a->content, "Content folder (default: $NIGHTWARD_CONTENT, else the built-in one)")
        ->type_name("DIR");
    play->add_option("--store", a->store, "Settings store file (default: the player's store; ':memory:' keeps nothing)")
        ->type_name("PATH");
    play->add_option("--seed", a->seed, "Seed of the random numbers (default 0)")->type_name("S");
    play->add_option("--input", a->input, "Timeline of scripted input and actions (JSON)")->type_name("FILE");
    play->add_option("--fps", a->fps, "Frame rate of the virtual clock in screenshot runs (default 60)")->type_name("F");
    CLI::Option* at = play->add_option("--screenshot-at", a->screenshot_at,
                                       "Moments (seconds of the run, comma-separated) to write screenshots at, then end")
                          ->delimiter(',')
                          ->type_name("SECONDS[,SECONDS...]");
    CLI::Option* out = play->add_option("--out", a->out, "Folder the screenshots go to")->type_name("DIR");
    // The requirement goes both ways, so either option without the other is refused while parsing.
    at->needs(out);
    out->needs(at);
    play->add_option("--size", a->size, "Window size (default 1280x720)")->type_name("WxH");
    play->add_flag("--fullscreen", a->fullscreen, "Start in fullscreen (F11 switches)");
    play->add_option("--quality", a->quality, "Quality level for this run: 0 Low, 1 Medium, 2 High")->type_name("N");
    play->add_option("--brightness", a->brightness, "Brightness for this run, 0.5 to 2.5 (default: the player's)")
        ->type_name("B");
    return {play, [a] { return run_play_command(*a); }};
}

}  // namespace nw::cli
