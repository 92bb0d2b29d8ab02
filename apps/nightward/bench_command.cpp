// nightward bench: benchmark levels built in code from the game's own components, run headless
// as fast as they go; prints time a frame, the physics share, peak memory, heap allocations a
// frame and the counts that prove the work was done. See bench/README.md.

#include <charconv>
#include <climits>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "commands.h"
#include "door_corridor.h"

namespace nw::cli {

namespace {

constexpr std::string_view command = "bench door-corridor";
// Far beyond what the machine holds in a frame; a typo of extra zeros fails at once instead.
constexpr int most_doors = 1'000'000;
// Bounds --frames and --warmup separately, so one run may ask for up to twenty million frames in
// all.
constexpr int most_frames = 10'000'000;

// CLI11 writes the parsed arguments straight into these fields, so a field whose option is absent
// keeps its initial value. The help texts in add_bench_command repeat the defaults by hand and
// must change with them. The seed stays text so that run_corridor can parse it strictly and quote
// it as typed when refusing it.
struct BenchOptions {
    int doors = 1000;
    int frames = 600;
    int warmup = 60;
    std::string seed = "12345";
};

void print(const CorridorFigures& f, const CorridorOptions& o) {
    // A mean of 0 would divide by zero, so the share is then printed as 0. With a mean of 2 ms and
    // 0.5 ms of physics it is 25%.
    const double share = f.mean_ms > 0 ? 100 * f.physics_ms / f.mean_ms : 0;
    fmt::print("door corridor: {} doors, {} movers, {} lights; {} frames at 60 Hz after {} warm-up, seed {}\n",
               f.doors, f.movers, f.lights, f.frames, o.warmup, o.seed);
    fmt::print("setup: {:.1f} ms\n", f.setup_ms);
    fmt::print("frame: mean {:.4f} ms, median {:.4f} ms, p95 {:.4f} ms, max {:.4f} ms\n", f.mean_ms, f.median_ms,
               f.p95_ms, f.max_ms);
    // The rest is not measured on its own: it is the mean minus the physics time, so the two parts
    // add up to the mean.
    fmt::print("physics: {:.4f} ms a frame ({:.0f}%), {} fixed steps; the rest {:.4f} ms\n", f.physics_ms, share,
               f.physics_steps, f.mean_ms - f.physics_ms);
    fmt::print("peak memory: {:.1f} MB\n", static_cast<double>(f.peak_rss_kb) / 1024);
    // A negative count marks a build that does not count allocations. Otherwise 300 allocations in
    // 600 frames print as 0.50 a frame, and 12 allocating frames leave 588 that allocated nothing.
    if (f.allocations >= 0)
        fmt::print("allocations: {:.2f} a frame ({} in {} frames; {} frames allocated nothing)\n",
                   static_cast<double>(f.allocations) / f.frames, f.allocations, f.frames,
                   f.frames - f.allocating_frames);
    else
        fmt::print("allocations: not counted in this build (a sanitizer build keeps its own allocator)\n");
    fmt::print("counts: {} enters, {} leaves, {} opened, {} closed, {} flicks, {} player ray hits, {} mover ray hits\n",
               f.enters, f.leaves, f.opened, f.closed, f.flicks, f.player_ray_hits, f.mover_ray_hits);
    fmt::print("end: {} closed, {} opening, {} opened, {} closing; {} inconsistent; broadphase depth {}\n",
               f.end_states[0], f.end_states[1], f.end_states[2], f.end_states[3], f.inconsistent,
               f.broadphase_depth);
    // One line for scripts.
    fmt::print("mean_ms={:.4f} p95_ms={:.4f} median_ms={:.4f} physics_ms={:.4f} rest_ms={:.4f} N={} frames={} "
               "physics_steps={} setup_ms={:.1f} peak_rss_kb={} allocs={} alloc_frames={} enters={} leaves={} opened={} closed={} "
               "flicks={} player_ray_hits={} mover_ray_hits={} end_states={}/{}/{}/{} inconsistent={} broadphase_depth={}\n",
               f.mean_ms, f.p95_ms, f.median_ms, f.physics_ms, f.mean_ms - f.physics_ms, f.doors, f.frames,
               f.physics_steps, f.setup_ms, f.peak_rss_kb, f.allocations, f.allocating_frames, f.enters, f.leaves, f.opened, f.closed,
               f.flicks, f.player_ray_hits, f.mover_ray_hits, f.end_states[0], f.end_states[1], f.end_states[2],
               f.end_states[3], f.inconsistent, f.broadphase_depth);
}

// Every argument is checked before the benchmark starts, and the first bad one ends the command
// with the usage exit code.
int run_corridor(const BenchOptions& b) {
    CorridorOptions o;
    auto [end, ec] = std::from_chars(b.seed.data(), b.seed.data() + b.seed.size(), o.seed);
    // from_chars stops at the first character it cannot use, so "12x" parses as 12 but leaves the
    // end pointer short of the text's end and is refused. Empty text and numbers too large come
    // back as an error code.
    if (ec != std::errc{} || end != b.seed.data() + b.seed.size())
        return usage_error(command, fmt::format("--seed must be a whole number from 0 to {}, got '{}'", ULLONG_MAX, b.seed));
    if (b.doors < 1 || b.doors > most_doors)
        return usage_error(command, fmt::format("--n must be 1 to {}, got {}", most_doors, b.doors));
    if (b.frames < 1 || b.frames > most_frames)
        return usage_error(command, fmt::format("--frames must be 1 to {}, got {}", most_frames, b.frames));
    if (b.warmup < 0 || b.warmup > most_frames)
        return usage_error(command, fmt::format("--warmup must be 0 to {}, got {}", most_frames, b.warmup));
    o.doors = b.doors;
    o.frames = b.frames;
    o.warmup = b.warmup;
    // The figures are only reported: a nonzero inconsistent count is printed but does not change
    // the exit code.
    print(run_door_corridor(o), o);
    return exit_ok;
}

}  // namespace

Command add_bench_command(CLI::App& app) {
    // The options are bound by reference here and filled when the command line is parsed, after
    // this function has returned. The returned action holds a copy of the shared pointer, which
    // keeps them alive until it runs.
    auto o = std::make_shared<BenchOptions>();
    CLI::App* bench = app.add_subcommand("bench", "Run a benchmark level headless and print its figures");
    // Plain "bench" without a level is a parse error, so the action below can run the corridor
    // without asking which level was chosen. A second level would need that choice.
    bench->require_subcommand(1);
    CLI::App* corridor = bench->add_subcommand(
        "door-corridor", "N doors with sliding panels and proximity triggers, N/10 movers, N flickering lights");
    corridor->add_option("--n", o->doors, "Doors (default 1000)")->type_name("N");
    corridor->add_option("--frames", o->frames, "Measured frames (default 600)")->type_name("FRAMES");
    corridor->add_option("--warmup", o->warmup, "Frames before measuring (default 60)")->type_name("FRAMES");
    corridor->add_option("--seed", o->seed, "Seed of the movers' starts and the flicker (default 12345)")
        ->type_name("SEED");
    return {bench, [o] { return run_corridor(*o); }};
}

}  // namespace nw::cli
