// Navigation: the bake of a 100 m x 100 m floor with 50 boxes standing on it (at two cell
// sizes), a path across it, and a frame of 20 agents crossing it.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_world.h"

namespace {

// The same level on every run: boxes 1 to 4 m wide and 1 to 3 m high, scattered by a fixed
// sequence.
nw::NavGeometry level() {
    nw::NavGeometry g;
    g.add_box(nw::Mat4::identity(), {0, -0.5f, 0}, {100, 1, 100});
    unsigned state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 50; ++i) {
        const nw::Vec3 size{1 + 3 * next(), 1 + 2 * next(), 1 + 3 * next()};
        const nw::Vec3 at{-45 + 90 * next(), size.y / 2, -45 + 90 * next()};
        g.add_box(nw::Mat4::trs(at, nw::Quat::from_euler({0, 90 * next(), 0}), nw::Vec3::one()), {}, size);
    }
    return g;
}

void BM_Bake(benchmark::State& state) {
    const nw::NavGeometry g = level();
    nw::NavBakeSettings settings;
    settings.cell_size = static_cast<float>(state.range(0)) / 100;
    nw::NavMesh mesh;
    for (auto _ : state) {
        if (!mesh.bake(g, settings).ok()) state.SkipWithError("bake failed");
        benchmark::DoNotOptimize(mesh.polygon_count());
    }
    state.counters["polygons"] = mesh.polygon_count();
}
BENCHMARK(BM_Bake)->Arg(25)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_FindPath(benchmark::State& state) {
    nw::NavMesh mesh;
    mesh.bake(level());
    size_t corners = 0;
    for (auto _ : state) {
        const nw::NavPath path = mesh.find_path({-48, 0, -48}, {48, 0, 48});
        corners = path.corners.size();
        benchmark::DoNotOptimize(corners);
    }
    state.counters["corners"] = static_cast<double>(corners);
}
BENCHMARK(BM_FindPath)->Unit(benchmark::kMicrosecond);

// One frame (at 60 a second) of agents walking back and forth across the level.
void BM_CrowdFrame(benchmark::State& state) {
    nw::type_of<nw::NavAgent>();
    nw::CaptureSink quiet;  // the bake's information line, once per run
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Bench");
    nw::NavWorld* world = engine.service<nw::NavWorld>();
    if (!world) world = static_cast<nw::NavWorld*>(engine.add_service(std::make_unique<nw::NavWorld>()));
    std::vector<nw::NavAgent*> agents;
    for (int i = 0; i < state.range(0); ++i) {
        nw::SceneObject* o = scene.create_object("agent");
        o->transform().set_position({-45, 0, -40 + 4.0f * static_cast<float>(i)});
        agents.push_back(o->add_component<nw::NavAgent>());
    }
    world->bake(scene, level());
    long long frames = 0;
    for (auto _ : state) {
        if (frames % 600 == 0)  // a new crossing every 10 seconds
            for (size_t i = 0; i < agents.size(); ++i)
                agents[i]->set_destination({(frames / 600) % 2 ? -45.0f : 45.0f, 0, 40 - 4.0f * static_cast<float>(i)});
        engine.run_frame(1.0 / 60);
        ++frames;
    }
}
BENCHMARK(BM_CrowdFrame)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
