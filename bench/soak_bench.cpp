// Soak: the autoplayer plays the shipped levels one after another in one engine (load the
// gameplay scene, play the level, load the next), PLAYS times in all, and the resident memory is
// sampled after every play. Memory is flat when the peak of the last hundred plays is within
// TOLERANCE percent of the peak of the first hundred (after a warm-up round of every level, so
// caches that fill once are full). Exits 1 when it is not, or when a play fails or logs an error.
//
//   soak_bench [PLAYS=1000] [TOLERANCE=5]

#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "game_types/register_game_types.h"
#include "level_layout/autoplay_road.h"
#include "level_layout/autoplayer.h"
#include "level_layout/level_checks.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"

namespace {

// Resident set size now, in bytes (the second field of /proc/self/statm is in pages).
long long resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

long long peak(const std::vector<long long>& samples, size_t from, size_t to) {
    return *std::max_element(samples.begin() + static_cast<long>(from), samples.begin() + static_cast<long>(to));
}

}  // namespace

int main(int argc, char** argv) {
    const int plays = argc > 1 ? std::atoi(argv[1]) : 1000;
    const double tolerance = argc > 2 ? std::atof(argv[2]) : 5.0;
    if (plays < 200 || !(tolerance > 0)) {
        fmt::print(stderr, "soak_bench: PLAYS must be at least 200 and TOLERANCE above 0\n");
        return 2;
    }
    nw::game::register_game_types();

    std::vector<std::string> problems;
    const auto by_scene = nw::game::load_scene_layouts(NW_CONTENT_DIR, problems);
    if (!problems.empty()) {
        fmt::print(stderr, "soak_bench: {}\n", problems.front());
        return 1;
    }
    std::vector<const nw::game::LevelLayout*> levels;
    for (const auto& [scene, list] : by_scene)
        for (const auto& layout : list) levels.push_back(&layout);
    if (levels.empty()) {
        fmt::print(stderr, "soak_bench: no levels under {}/levels\n", NW_CONTENT_DIR);
        return 1;
    }

    nw::EngineConfig config;
    config.content_dir = NW_CONTENT_DIR;
    config.store_path = ":memory:";
    nw::Engine engine(config);
    nw::CaptureSink log;  // muted; emptied after each play so it does not grow

    int failed = 0, error_lines = 0;
    auto play = [&](const nw::game::LevelLayout& layout) {
        if (!nw::game::start_level(engine, layout)) {
            ++failed;
            fmt::print("soak: {} does not load\n", layout.scene);
        } else if (auto report = nw::game::Autoplayer(engine, layout).play(); !report.success) {
            ++failed;
            fmt::print("soak: {} failed after {:.1f} s: {}\n", report.level, report.game_time, report.reason);
        }
        error_lines += log.count(nw::LogLevel::Error);
        log.clear();
    };
    for (const auto* layout : levels) play(*layout);  // warm-up round

    std::vector<long long> rss;
    rss.reserve(static_cast<size_t>(plays));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < plays; ++i) {
        play(*levels[static_cast<size_t>(i) % levels.size()]);
        rss.push_back(resident_bytes());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const long long first = peak(rss, 0, 100), last = peak(rss, rss.size() - 100, rss.size());
    const double growth = 100.0 * static_cast<double>(last - first) / static_cast<double>(first);
    const bool flat = growth <= tolerance;
    fmt::print("soak: {} plays of {} levels, {} failed, {} error lines, {:.1f} ms a play\n", plays, levels.size(),
               failed, error_lines, 1000 * seconds / plays);
    fmt::print("soak: peak resident memory {:.1f} MiB in the first 100 plays, {:.1f} MiB in the last 100 ({:+.2f} %)\n",
               static_cast<double>(first) / (1 << 20), static_cast<double>(last) / (1 << 20), growth);
    fmt::print("soak: memory {} (tolerance {} %)\n", flat ? "flat" : "GROWS", tolerance);
    return flat && failed == 0 && error_lines == 0 ? 0 : 1;
}
