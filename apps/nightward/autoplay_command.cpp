// nightward autoplay: a bot plays the game's levels headless through the input layer, from the
// start-up scene through the consent dialog, the menus and the loading screen into each level,
// and reports, per level, whether it finished, the game time it took and why it failed.

#include <charconv>
#include <climits>
#include <fstream>
#include <memory>

#include <fmt/format.h>

#include "commands.h"
#include "level_layout/autoplay_road.h"
#include "level_layout/autoplayer.h"
#include "level_layout/level_checks.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"

namespace nw::cli {

namespace {

constexpr std::string_view command = "autoplay";

// The numeric options stay text until run_autoplay() parses them, so a bad number is reported by
// this command's own checks and ends in exit_usage. An empty optional means the option was not
// given.
struct AutoplayOptions {
    std::string mode;
    std::optional<std::string> level;
    bool all = false;
    std::optional<std::string> seed;
    std::string store = ":memory:";
    std::string content;
    std::string trace_out;
    std::optional<std::string> max_seconds;
};

// The gameplay scene of a mode, by its name or its number (0 hospital, 1 forest, 2 graveyard).
std::optional<std::string> mode_scene(const std::string& mode) {
    // Names must match exactly, in lower case. Anything else gives nullopt, which the caller turns
    // into a usage error.
    if (mode == "hospital" || mode == "0") return "GamePlayHospital";
    if (mode == "forest" || mode == "1") return "GamePlayForest";
    if (mode == "graveyard" || mode == "2") return "GamePlayGraveyard";
    return std::nullopt;
}

// Checks all options, loads the level layouts, starts the engine, lists the chosen levels and then
// plays them one after another. A failed level is counted and the run goes on; the exit code tells
// at the end whether any failed.
int run_autoplay(const AutoplayOptions& o) {
    unsigned long long seed = 0;
    if (o.seed) {
        auto parsed = parse_unsigned(command, "--seed", *o.seed);
        if (!parsed) return exit_usage;
        seed = *parsed;
    }
    int level = 0;  // every level
    if (o.level) {
        // The range starts at 1, which leaves 0 free to mean that no level was chosen.
        auto parsed = parse_whole(command, "--level", *o.level, 1, 6);
        if (!parsed) return exit_usage;
        level = static_cast<int>(*parsed);
    }
    double max_seconds = 300;
    if (o.max_seconds) {
        auto parsed = parse_decimal(command, "--max-seconds", *o.max_seconds, 0, false);
        if (!parsed) return exit_usage;
        max_seconds = *parsed;
    }
    std::optional<std::string> only_scene;
    if (!o.mode.empty()) {
        only_scene = mode_scene(o.mode);
        if (!only_scene)
            return usage_error(command, fmt::format("--mode must be hospital, forest or graveyard (or 0, 1, 2), got '{}'", o.mode));
    }
    // The flag only has to be checked for conflicts: with no mode and no level the filters below
    // already let everything through.
    if (o.all && (only_scene || level != 0)) return usage_error(command, "--all plays every level; leave out --mode and --level");
    // A store file is tried before the engine is given its path; the in-memory store has no file
    // to try.
    if (o.store != ":memory:" && !store_opens(command, o.store)) return exit_usage;
    auto content = resolve_content_dir(o.content, command);
    if (!content) return exit_usage;

    std::vector<std::string> problems;
    auto by_scene = game::load_scene_layouts(*content, problems);
    for (const std::string& p : problems) fmt::print(stderr, "nightward autoplay: {}\n", p);
    // One bad layout stops the run, but only after all problems have been printed.
    if (!problems.empty()) return exit_failed;

    EngineConfig config;
    config.store_path = o.store;
    config.content_dir = *content;
    config.seed = seed;
    config.wait_for_background_reads = true;  // the loading screen takes the same frames on every machine
    // One engine serves all the levels, so they are not played from separate fresh starts.
    Engine engine(config);

    std::ofstream trace;
    if (!o.trace_out.empty()) {
        // Opened before any level is played, so a path that cannot be written is reported at once
        // and not after a long run.
        trace.open(o.trace_out, std::ios::binary | std::ios::trunc);
        if (!trace) return usage_error(command, fmt::format("cannot write the trace file '{}'", o.trace_out));
    }
    std::vector<game::RoadStop> stops;
    for (const std::string& scene : game::AutoplayRoad::mode_scenes()) {
        if (only_scene && *only_scene != scene) continue;
        auto it = by_scene.find(scene);
        if (it == by_scene.end()) continue;
        std::vector<int> numbers;
        // With --level 3 only layouts numbered 3 pass; with 0 all do.
        for (const auto& l : it->second)
            if (level == 0 || l.level == level) numbers.push_back(l.level);
        // Layouts need not be stored in level order, so the numbers are sorted to play each mode
        // from its lowest level up.
        std::sort(numbers.begin(), numbers.end());
        for (int n : numbers) stops.push_back({scene, n});
    }
    // An empty choice is an error, since a run of no levels would otherwise count as a success.
    if (stops.empty()) return usage_error(command, "no level matches; see content/levels/");
    game::AutoplayRoad road(engine, by_scene, [](const std::string& line) {
        fmt::print("{}\n", line);
        // Flushed line by line so that progress shows during a long run even when the output goes
        // to a pipe or file.
        std::fflush(stdout);
    });
    int played = 0, failed = 0;
    double total = 0;
    long long paid = 0;
    for (const game::RoadStop& stop : stops) {
        // Each stop is run as a road of its own, so its result can be printed and traced before
        // the next begins. front() relies on run() returning a report for the stop.
        const game::RoadLevelReport r = road.run({stop}, max_seconds).front();
        ++played;
        total += r.play.game_time;
        if (r.play.success) {
            // Only finished levels add to the sum: with a cash_paid of 250, the level adds 1250.
            paid += 1000 + r.cash_paid;
            fmt::print("autoplay: {}: done in {:.1f} s, paid 1000 + {}\n", r.play.level, r.play.game_time, r.cash_paid);
        } else {
            ++failed;
            fmt::print("autoplay: {}: failed after {:.1f} s: {}\n", r.play.level, r.play.game_time, r.play.reason);
        }
        std::fflush(stdout);
        if (trace.is_open()) trace << game::format_trace(r.play);
    }
    // The time includes failed levels, the cash does not.
    fmt::print("autoplay: {} of {} levels done, {:.1f} s of game time, {} cash paid\n", played - failed, played, total,
               paid);
    return failed == 0 ? exit_ok : exit_failed;
}

}  // namespace

Command add_autoplay_command(CLI::App& app) {
    // The parser fills these fields after this function has returned, so they live on the heap.
    // The callback's copy of the pointer keeps them alive.
    auto o = std::make_shared<AutoplayOptions>();
    CLI::App* sub = app.add_subcommand("autoplay", "A bot plays the game's levels headless and reports each one");
    sub->add_option("--mode", o->mode, "Only this mode: hospital, forest or graveyard (or 0, 1, 2)")->type_name("M");
    sub->add_option("--level", o->level, "Only this level of each mode played, 1 to 6")->type_name("L");
    sub->add_flag("--all", o->all, "Every level of every mode, in order (the default when nothing is chosen)");
    sub->add_option("--seed", o->seed, "Seed of the random numbers (default 0)")->type_name("S");
    sub->add_option("--store", o->store, "Settings store file (default ':memory:', a fresh store); the road starts from what it holds")->type_name("PATH");
    sub->add_option("--max-seconds", o->max_seconds, "Game time a level may take before it counts as failed (default 300)")
        ->type_name("S");
    sub->add_option("--trace-out", o->trace_out, "Write what the bot did in each level to this file")->type_name("FILE");
    sub->add_option("--content", o->content, "Content folder (default: $NIGHTWARD_CONTENT, else the built-in one)")
        ->type_name("DIR");
    return {sub, [o] { return run_autoplay(*o); }};
}

}  // namespace nw::cli
