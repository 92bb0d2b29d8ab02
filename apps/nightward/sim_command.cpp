// nightward sim: runs one scene headless on the virtual clock and prints its log; optionally
// plays a scripted timeline and writes snapshots of chosen frames to one JSON file.

#include <algorithm>
#include <cerrno>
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
#include "platform/timeline/timeline.h"
#include "platform/scenes/snapshot.h"
#include "platform/services/ads_package.h"
#include "platform/store/settings_store.h"

namespace nw::cli {

namespace {

// Runs one scene for a fixed number of frames and writes out its log and, on request, snapshots
// taken between frames. add_sim_command binds the options to a shared SimOptions; run_length turns
// the textual numbers into a checked RunLength, and run_sim does the rest. Arguments, content,
// scene, timeline, output files and a given store are all checked before the engine is built, so a
// bad one costs no simulation. The log and the timeline are declared before the engine, which uses
// both through pointers and must be destroyed first.
constexpr std::string_view command = "sim";
constexpr int default_frames = 600;

// Numbers are kept as text so that run_length can check them and name the option in its errors. An
// empty optional means the option was not given.
struct SimOptions {
    std::string scene;
    std::optional<std::string> frames;
    std::optional<std::string> seconds;
    std::string input;
    std::optional<std::string> seed;
    std::optional<std::string> store;
    std::optional<std::string> fps;
    std::string content;
    std::vector<std::string> snapshots;
    std::string snapshot_out;
    std::optional<std::string> ads_policy;
    std::string log_format = "plain";
    std::string log_out;
};

// The arguments as numbers, checked; nullopt after a usage error line.
struct RunLength {
    double fps = 60;
    int frames = default_frames;
    // Each entry lies from 0 to frames, which lets run_sim move forward from one to the next
    // without passing the end.
    std::vector<int> snapshots;  // sorted, without repeats
    unsigned long long seed = 0;
};

// The order matters: the frame rate is needed to convert seconds, and the frame count is the upper
// limit for the snapshots.
std::optional<RunLength> run_length(const SimOptions& o) {
    RunLength r;
    if (o.fps) {
        auto fps = parse_decimal(command, "--fps", *o.fps, 0, false);
        if (!fps) return std::nullopt;
        r.fps = *fps;
    }
    // A started frame counts as a whole one: 0.51 seconds at 60 frames per second is 30.6, so 31
    // frames run. The small subtraction keeps a product that rounding left just above 30 from
    // becoming 31.
    if (o.seconds) {
        auto seconds = parse_decimal(command, "--seconds", *o.seconds, 0, true);
        if (!seconds) return std::nullopt;
        // As Engine::run_seconds counts them: the frames needed to cover that much time.
        const double frames = std::ceil(*seconds * r.fps - 1e-9);
        // Compared while still a double, because converting a value beyond the int range is
        // undefined.
        if (frames > INT_MAX) {
            usage_error(command, fmt::format("--seconds {} at {} frames per second is more than {} frames", *o.seconds,
                                             r.fps, INT_MAX));
            return std::nullopt;
        }
        // For 0 seconds the subtraction leaves a tiny negative number, which rounds up to negative
        // zero; the clamp keeps the count from going below 0.
        r.frames = static_cast<int>(std::max(0.0, frames));
    } else if (o.frames) {
        auto frames = parse_whole(command, "--frames", *o.frames, 0, INT_MAX);
        if (!frames) return std::nullopt;
        r.frames = static_cast<int>(*frames);
    }
    for (const std::string& text : o.snapshots) {
        // The last frame is included: with 100 frames, 100 is accepted and 101 is refused.
        auto at = parse_whole(command, "--snapshot", text, 0, r.frames);
        if (!at) return std::nullopt;
        r.snapshots.push_back(static_cast<int>(*at));
    }
    // Sorted before removing repeats, since unique compares neighbours only: 30,10,30 becomes
    // 10,30, and frame 30 is recorded once.
    std::sort(r.snapshots.begin(), r.snapshots.end());
    r.snapshots.erase(std::unique(r.snapshots.begin(), r.snapshots.end()), r.snapshots.end());
    if (o.seed) {
        auto seed = parse_unsigned(command, "--seed", *o.seed);
        if (!seed) return std::nullopt;
        r.seed = *seed;
    }
    return r;
}

int run_sim(const SimOptions& o) {
    auto length = run_length(o);
    if (!length) return exit_usage;
    const auto log_format = log_format_from_name(o.log_format);
    if (!log_format)
        return usage_error(command, fmt::format("--log-format must be plain, stamped or jsonl, got '{}'", o.log_format));
    // Stays empty without the option, and then the ads package keeps its own policy.
    std::optional<AdsPolicy> ads_policy;
    if (o.ads_policy) {
        std::string problem;
        ads_policy = AdsPolicy::parse(*o.ads_policy, &problem);
        if (!ads_policy) return usage_error(command, fmt::format("--ads-policy: {}", problem));
    }

    auto content = resolve_content_dir(o.content, command);
    if (!content) return exit_usage;
    const auto scene = choose_scene(command, *content, o.scene);
    if (!scene) return exit_usage;
    // Declared before the engine, so it outlives the engine that plays it.
    std::optional<Timeline> timeline;
    if (!load_input_timeline(command, o.input, timeline)) return exit_usage;

    // Opened before the run, so a path that cannot be written is reported before any frame is
    // simulated. Opening empties an existing file at once, even if a later check ends the command.
    std::ofstream snapshot_file;
    if (!o.snapshot_out.empty()) {
        snapshot_file.open(o.snapshot_out, std::ios::binary | std::ios::trunc);
        if (!snapshot_file) return usage_error(command, unwritable_file("--snapshot-out", o.snapshot_out, errno));
    }

    // The run's log: the chosen format on the terminal, and the file when asked for.
    Log run_log;
    run_log.set_terminal_format(*log_format);
    if (!o.log_out.empty()) {
        std::string problem;
        if (!run_log.open_file(o.log_out, *log_format, problem))
            return usage_error(command, unwritable_file("--log-out", o.log_out, errno));
    }
    // A named local, so it lasts until run_sim returns. Being declared before the engine, it is
    // destroyed after it, and the log itself after both.
    Log::Use use_run_log(run_log);

    if (o.store && *o.store != ":memory:" && !store_opens(command, *o.store)) return exit_usage;

    EngineConfig config;
    // Without --store the run uses the default settings file; ":memory:" is passed on as it is.
    config.store_path = o.store ? *o.store : SettingsStore::default_path();
    config.content_dir = *content;
    config.wait_for_background_reads = true;  // the same log on every machine
    config.fps = length->fps;
    config.seed = length->seed;
    config.log = &run_log;  // the engine stamps the run's lines with its clock
    Engine engine(config);
    // Set before the scene starts, so the chosen policy is already in place by then.
    if (ads_policy) AdsPackage::instance(engine).settings().policy = *ads_policy;
    if (!engine.start_scene(*scene)) return exit_failed;  // the loader said why the file cannot be used
    if (timeline) engine.set_timeline(&*timeline);

    json snapshots = json::array();
    // Frames run so far. run_frames takes a number of further frames, not a target, so each step
    // is the difference.
    int done = 0;
    for (int at : length->snapshots) {
        // With snapshots at 0, 10 and 30 of 100 frames, the steps are 0, 10 and 20, and the call
        // after the loop runs the remaining 70. A step of 0 records the scene before its first
        // frame.
        engine.run_frames(at - done);
        done = at;
        snapshots.push_back(snapshot_scene(engine));
    }
    engine.run_frames(length->frames - done);
    // Detaches the timeline once the last frame has run, before the engine is torn down.
    engine.set_timeline(nullptr);

    if (snapshot_file.is_open()) {
        snapshot_file << json{{"snapshots", std::move(snapshots)}}.dump(2) << '\n';
        // Closing flushes the buffered text, so the stream has to be tested afterwards: a full
        // disk may show up only here.
        snapshot_file.close();
        if (!snapshot_file) {
            // Pushes out what is still buffered on stdout, so the error line comes after it when
            // both go to the same terminal.
            std::fflush(stdout);
            fmt::print(stderr, "nightward sim: writing the snapshot file '{}' failed\n", o.snapshot_out);
            return exit_failed;
        }
    }
    return exit_ok;
}

}  // namespace

Command add_sim_command(CLI::App& app) {
    // The parser fills these fields after this function has returned; the pointer copied into the
    // callback keeps them alive until the run.
    auto o = std::make_shared<SimOptions>();
    CLI::App* sim = app.add_subcommand("sim", "Run a scene headless on the virtual clock and print its log");
    sim->add_option("--scene", o->scene, "Scene of the build list to run (default: build position 0)")->type_name("NAME");
    CLI::Option* frames = sim->add_option("--frames", o->frames, "Frames to run (default 600)")->type_name("N");
    CLI::Option* seconds =
        sim->add_option("--seconds", o->seconds, "Run as many frames as this many seconds take")->type_name("S");
    // The parser refuses both together, so run_length never has to choose between two given
    // lengths.
    frames->excludes(seconds);
    sim->add_option("--input", o->input, "Timeline of scripted input and actions (JSON)")->type_name("FILE");
    sim->add_option("--log-format", o->log_format, "How log lines look: plain (default), stamped or jsonl")
        ->type_name("FORMAT");
    sim->add_option("--log-out", o->log_out, "Also write the log to this file, in the same format")->type_name("FILE");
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
    // Snapshots need a file and the file needs snapshots, so run_sim never collects snapshots it
    // has nowhere to write.
    snapshot->needs(snapshot_out);
    snapshot_out->needs(snapshot);
    return {sim, [o] { return run_sim(*o); }};
}

}  // namespace nw::cli
