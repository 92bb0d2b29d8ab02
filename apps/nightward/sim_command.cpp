// nightward sim: runs one scene headless on the virtual clock and prints its log; optionally
// plays a scripted timeline and writes snapshots of chosen frames to one JSON file.

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commands.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/input/timeline.h"
#include "platform/scenes/build_list.h"
#include "platform/scenes/snapshot.h"
#include "platform/services/ads_package.h"
#include "platform/store/settings_store.h"

namespace nw::cli {

namespace {

constexpr std::string_view command = "sim";
constexpr int default_frames = 600;

struct SimOptions {
    std::string scene;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::string input;
    std::string seed;
    std::optional<std::string> store;
    double fps = 60;
    std::string content;
    std::vector<long long> snapshots;
    std::string snapshot_out;
    std::optional<std::string> ads_policy;
};

// The number of frames to run, or nullopt after a usage error line.
std::optional<int> frame_count(const SimOptions& o) {
    if (!(o.fps > 0) || !std::isfinite(o.fps)) {
        usage_error(command, fmt::format("--fps must be a number above 0, got {}", o.fps));
        return std::nullopt;
    }
    if (o.seconds) {
        if (!(*o.seconds >= 0) || !std::isfinite(*o.seconds)) {
            usage_error(command, fmt::format("--seconds must be 0 or more, got {}", *o.seconds));
            return std::nullopt;
        }
        // As Engine::run_seconds counts them: the frames needed to cover that much time.
        double frames = std::ceil(*o.seconds * o.fps - 1e-9);
        if (frames > INT_MAX) {
            usage_error(command, fmt::format("--seconds {} at {} frames per second is too many frames", *o.seconds, o.fps));
            return std::nullopt;
        }
        return static_cast<int>(std::max(0.0, frames));
    }
    long long frames = o.frames.value_or(default_frames);
    if (frames < 0 || frames > INT_MAX) {
        usage_error(command, frames < 0 ? fmt::format("--frames must be 0 or more, got {}", frames)
                                        : fmt::format("--frames must be at most {}, got {}", INT_MAX, frames));
        return std::nullopt;
    }
    return static_cast<int>(frames);
}

// The seed: a whole number from 0 to 2^64 - 1, or nullopt after a usage error line.
std::optional<unsigned long long> seed_value(const std::string& text) {
    if (text.empty()) return 0ULL;
    unsigned long long seed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (ec != std::errc{} || end != text.data() + text.size()) {
        usage_error(command, fmt::format("--seed must be a whole number from 0 to {}, got '{}'", ULLONG_MAX, text));
        return std::nullopt;
    }
    return seed;
}

// The snapshot frames, sorted and without repeats, or nullopt after a usage error line.
std::optional<std::vector<int>> snapshot_frames(const SimOptions& o, int frames) {
    std::vector<int> out;
    for (long long f : o.snapshots) {
        if (f < 0 || f > frames) {
            usage_error(command, fmt::format("--snapshot frame {} is outside the run (0 to {})", f, frames));
            return std::nullopt;
        }
        out.push_back(static_cast<int>(f));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

int run_sim(const SimOptions& o) {
    auto frames = frame_count(o);
    if (!frames) return exit_usage;
    auto snapshots_at = snapshot_frames(o, *frames);
    if (!snapshots_at) return exit_usage;
    auto seed = seed_value(o.seed);
    if (!seed) return exit_usage;
    std::optional<AdsPolicy> ads_policy;
    if (o.ads_policy) {
        std::string problem;
        ads_policy = AdsPolicy::parse(*o.ads_policy, &problem);
        if (!ads_policy) return usage_error(command, fmt::format("--ads-policy: {}", problem));
    }

    auto content = resolve_content_dir(o.content, command);
    if (!content) return exit_usage;
    // Read quietly here to check the arguments against it; the engine reads it again and
    // reports any entry it refuses.
    BuildList build;
    std::vector<std::string> build_errors;
    {
        CaptureSink quiet;
        build.load(*content);
        build_errors = quiet.texts(LogLevel::Error);
    }
    if (build.scenes().empty())
        return usage_error(command, build_errors.empty()
                                        ? fmt::format("the build list in '{}' has no scenes", content->string())
                                        : build_errors.front());
    std::string scene = o.scene;
    if (scene.empty()) {
        scene = build.scenes().front();
    } else if (!build.index_of(scene)) {
        return usage_error(command, fmt::format("scene '{}' is not in the build list ({})", scene,
                                                fmt::join(build.scenes(), ", ")));
    }

    // Declared before the engine, so it outlives the engine that plays it.
    std::optional<Timeline> timeline;
    if (!o.input.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(o.input, ec))
            return usage_error(command, fmt::format("input file '{}' does not exist", o.input));
        // A timeline that cannot be used at all is a bad argument, said on one line; the lines
        // about single events it left out go on to the log.
        std::vector<LogLine> lines;
        {
            CaptureSink quiet;
            timeline = Timeline::load_file(o.input);
            lines = quiet.lines();
        }
        if (!timeline)
            return usage_error(command, lines.empty() ? fmt::format("input file '{}' cannot be used", o.input)
                                                      : lines.front().text);
        for (const LogLine& line : lines) log::write(line.level, line.text);
    }

    std::ofstream snapshot_file;
    if (!o.snapshot_out.empty()) {
        snapshot_file.open(o.snapshot_out, std::ios::binary | std::ios::trunc);
        if (!snapshot_file)
            return usage_error(command, fmt::format("cannot write the snapshot file '{}'", o.snapshot_out));
    }

    EngineConfig config;
    config.store_path = o.store ? *o.store : SettingsStore::default_path();
    config.content_dir = *content;
    config.fps = o.fps;
    config.seed = *seed;
    Engine engine(config);
    if (ads_policy) AdsPackage::instance(engine).settings().policy = *ads_policy;
    if (!engine.start_scene(scene)) return exit_failed;  // the loader said why the file cannot be used
    if (timeline) engine.set_timeline(&*timeline);

    json snapshots = json::array();
    int done = 0;
    for (int at : *snapshots_at) {
        engine.run_frames(at - done);
        done = at;
        snapshots.push_back(snapshot_scene(engine));
    }
    engine.run_frames(*frames - done);
    engine.set_timeline(nullptr);

    if (snapshot_file.is_open()) {
        snapshot_file << json{{"snapshots", std::move(snapshots)}}.dump(2) << '\n';
        snapshot_file.close();
        if (!snapshot_file) {
            fmt::print(stderr, "nightward sim: writing the snapshot file '{}' failed\n", o.snapshot_out);
            return exit_failed;
        }
    }
    return exit_ok;
}

}  // namespace

Command add_sim_command(CLI::App& app) {
    auto o = std::make_shared<SimOptions>();
    CLI::App* sim = app.add_subcommand("sim", "Run a scene headless on the virtual clock and print its log");
    sim->add_option("--scene", o->scene, "Scene of the build list to run (default: build position 0)")->type_name("NAME");
    CLI::Option* frames = sim->add_option("--frames", o->frames, "Frames to run (default 600)")->type_name("N");
    CLI::Option* seconds =
        sim->add_option("--seconds", o->seconds, "Run as many frames as this many seconds take")->type_name("S");
    frames->excludes(seconds);
    sim->add_option("--input", o->input, "Timeline of scripted input and actions (JSON)")->type_name("FILE");
    sim->add_option("--seed", o->seed, "Seed of the random numbers (default 0)")->type_name("S");
    sim->add_option("--store", o->store,
                    "Settings store file (default: the player's store; ':memory:' keeps nothing)")
        ->type_name("PATH");
    sim->add_option("--fps", o->fps, "Frame rate of the virtual clock (default 60)")->type_name("F");
    sim->add_option("--content", o->content, "Content folder (default: $NIGHTWARD_CONTENT, else the built-in one)")
        ->type_name("DIR");
    CLI::Option* snapshot = sim->add_option("--snapshot", o->snapshots,
                                            "Frames after which to snapshot the scene, comma-separated (0: before the first)")
                                ->delimiter(',')
                                ->type_name("FRAME[,FRAME...]");
    CLI::Option* snapshot_out =
        sim->add_option("--snapshot-out", o->snapshot_out, "JSON file the snapshots go to")->type_name("FILE");
    sim->add_option("--ads-policy", o->ads_policy,
                    "How ads behave: no-fill, complete:SECONDS or close-early:SECONDS (real time; default complete:3)")
        ->type_name("POLICY");
    snapshot->needs(snapshot_out);
    snapshot_out->needs(snapshot);
    return {sim, [o] { return run_sim(*o); }};
}

}  // namespace nw::cli
