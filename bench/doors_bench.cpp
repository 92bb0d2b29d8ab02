// One frame of a level with 1,000 doors of two flaps each, every door opening or closing:
// each flap slides and turns on two interpolation routines and reports to its door on every
// start and arrival. A door that has arrived is sent the other way before the next frame.
// Reports time per frame, per moving flap, and the heap allocations of a frame.

#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "door_kit/doors/door_main.h"
#include "door_kit/doors/flap_class.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"

using namespace nw::game;

namespace {

void BM_DoorsFrame(benchmark::State& state) {
    const int door_count = static_cast<int>(state.range(0));
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Bench");
    std::vector<DoorMain*> doors;
    for (int i = 0; i < door_count; ++i) {
        nw::SceneObject* o = scene.create_object("door");
        o->transform().set_position({static_cast<float>(i % 40) * 3, 0, static_cast<float>(i / 40) * 3});
        auto* door = o->add_component<DoorMain>();
        door->locked = LOCKED_STATUS::UNLOCKED;
        door->closing_type = DOOR_CLOSE_TYPE::MANUAL_CLOSE;
        for (int side = 0; side < 2; ++side) {
            const float sign = side == 0 ? -1.0f : 1.0f;
            auto* flap = scene.create_object("leaf", o)->add_component<FlapClass>();
            flap->transform().set_local_position({0.5f * sign, 0, 0});
            flap->close_position = {0.5f * sign, 0, 0};
            flap->open_position = {0.9f * sign, 0, 0};
            flap->close_rotation_quaternion = nw::Quat::identity();
            flap->open_rotation_quaternion = nw::Quat::from_euler({0, 90 * sign, 0});
            // Staggered durations, so arrivals spread over the frames.
            const float seconds = 0.5f + static_cast<float>(i % 7) * 0.25f;
            flap->open_position_speed = flap->close_position_speed = seconds;
            flap->open_rotation_speed = flap->close_rotation_speed = seconds;
            door->door_flaps.push_back(flap);
        }
        doors.push_back(door);
    }
    auto keep_moving = [&] {
        for (DoorMain* d : doors) {
            if (d->GetDoorState() == DOOR_STATE::CLOSED)
                d->TryToOpen(OPEN_DIRECTION::DIRECT);
            else if (d->GetDoorState() == DOOR_STATE::OPENED)
                d->TryToClose();
        }
    };
    keep_moving();
    for (int i = 0; i < 120; ++i) {  // past the first arrivals and reversals
        engine.run_frame(1.0 / 60);
        keep_moving();
    }

    long long before = bench::allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        engine.run_frame(1.0 / 60);
        keep_moving();
        ++frames;
    }
    long long allocs = bench::allocations.load() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["per_flap"] = benchmark::Counter(static_cast<double>(frames * door_count * 2),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DoorsFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
