// The game's own scenes headless: one frame of each gameplay scene with its first level
// running and nobody at the controls (enemies walking, doors, lights, the HUD), and a scene's
// whole load with its navigation bake. Reports the heap allocations of a frame too.

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "game_types/register_game_types.h"
#include "platform/engine/engine.h"

namespace {

void register_everything() {
    static const bool done = [] {
        nw::game::register_game_types();
        return true;
    }();
    (void)done;
}

nw::EngineConfig config() {
    nw::EngineConfig c;
    c.content_dir = NW_CONTENT_DIR;
    c.seed = 7;
    return c;
}

void BM_GameplayFrame(benchmark::State& state, const char* scene) {
    register_everything();
    nw::Engine engine(config());
    if (!engine.start_scene(scene)) {
        state.SkipWithError("the scene did not load");
        return;
    }
    engine.run_frames(180);  // past the level's start-up
    const long long before = bench::allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        engine.run_frame(1.0 / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK_CAPTURE(BM_GameplayFrame, Hospital, "GamePlayHospital")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GameplayFrame, Forest, "GamePlayForest")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GameplayFrame, Graveyard, "GamePlayGraveyard")->Unit(benchmark::kMicrosecond);

void BM_SceneLoad(benchmark::State& state, const char* scene) {
    register_everything();
    nw::Engine engine(config());
    for (auto _ : state) {
        if (!engine.start_scene(scene)) {
            state.SkipWithError("the scene did not load");
            return;
        }
    }
}
BENCHMARK_CAPTURE(BM_SceneLoad, Hospital, "GamePlayHospital")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, Forest, "GamePlayForest")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, Graveyard, "GamePlayGraveyard")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
