// BM_Frame: one frame of a busy scene: 10,000 updating components, 1,000 routines waiting on
// seconds and 1,000 pending delayed calls. Reports time per frame, per component update, and
// the heap allocations of a steady frame.
//
// BM_SwitchSubtree, BM_DestroyObject: frames with one-off events of a level (objects switched
// on and off, objects destroyed), for the allocations they make.
//
// BM_CorridorFrame: the part of the door corridor's frame outside physics, with its memory
// cold as the physics step leaves it: N doors (DoorMain, a proximity DoorTriggerClass, a
// sliding FlapClass panel) and N lights flickering through QT_LightBlink; a door in 500 is
// asked to open or close each frame, so about one in eight moves. Before every frame (outside
// the timing) the caches are flushed by writing a buffer larger than the last-level cache.
// Reports time per frame and per door.

#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "door_kit/doors/door_main.h"
#include "door_kit/doors/door_trigger_class.h"
#include "door_kit/doors/flap_class.h"
#include "environment/qt_light_blink.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/render/light.h"

namespace {

class Spinner : public nw::Component {
    NW_COMPONENT(Spinner)
    float angle = 0;
    float speed = 90;
    void on_frame() override { angle += speed * engine().clock().delta_time(); }
    void Nothing() {}
};
void Spinner::describe(nw::Describe<Spinner>& d) {
    d.field("speed", &Spinner::speed, 90.0f);
    d.op("Nothing", &Spinner::Nothing);
}

// A component with no hooks at all.
class Plank : public nw::Component {
    NW_COMPONENT(Plank)
};
void Plank::describe(nw::Describe<Plank>&) {}

nw::Routine long_wait() {
    for (;;) co_await nw::wait_seconds(1e9);
}

void BM_Frame(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Bench");
    std::vector<Spinner*> spinners;
    for (int i = 0; i < components; ++i) {
        nw::SceneObject* o = scene.create_object("spinner");
        spinners.push_back(o->add_component<Spinner>());
    }
    for (int i = 0; i < 1000; ++i) {
        spinners[static_cast<size_t>(i) % spinners.size()]->start_routine(long_wait());
        spinners[static_cast<size_t>(i) % spinners.size()]->invoke("Nothing", 1e9);
    }
    engine.run_frames(3);  // start hooks done, lists settled

    long long before = bench::allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        engine.run_frame(1.0 / 60);
        ++frames;
    }
    long long allocs = bench::allocations.load() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    // Seconds per component update, printed with an SI prefix ("5n" is 5 ns).
    state.counters["per_update"] = benchmark::Counter(static_cast<double>(frames * components),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// BM_SwitchSubtree: the story switching objects on and off: each frame one of 100 groups (a
// parent with eight children, two components each) is switched off and another on.
void BM_SwitchSubtree(benchmark::State& state) {
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Bench");
    std::vector<nw::SceneObject*> groups;
    for (int g = 0; g < 100; ++g) {
        nw::SceneObject* parent = scene.create_object("group");
        for (int k = 0; k < 8; ++k) {
            nw::SceneObject* child = scene.create_object("part", parent);
            child->add_component<Spinner>();
            child->add_component<Spinner>();
        }
        if (g % 2) parent->set_active(false);
        groups.push_back(parent);
    }
    engine.run_frames(3);
    size_t next = 0;
    auto switch_two = [&] {
        groups[next % groups.size()]->set_active(!groups[next % groups.size()]->active_self());
        groups[(next + 1) % groups.size()]->set_active(!groups[(next + 1) % groups.size()]->active_self());
        next += 2;
    };
    for (int i = 0; i < 100; ++i) {  // every group switched once: the lists have their sizes
        switch_two();
        engine.run_frame(1.0 / 60);
    }
    long long before = bench::allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        switch_two();
        engine.run_frame(1.0 / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_SwitchSubtree)->Unit(benchmark::kMicrosecond);

// BM_DestroyObject: an object with two children (two components each) destroyed each frame and
// torn down at its end; the objects are made beforehand, and their freeing is in the time.
constexpr int destroy_frames = 2000;

void BM_DestroyObject(benchmark::State& state) {
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Bench");
    std::vector<nw::SceneObject*> doomed;
    for (int i = 0; i < destroy_frames + 10; ++i) {
        nw::SceneObject* o = scene.create_object("crate");
        for (int k = 0; k < 2; ++k) {
            nw::SceneObject* child = scene.create_object("plank", o);
            child->add_component<Plank>();
            child->add_component<Plank>();
        }
        doomed.push_back(o);
    }
    engine.run_frames(3);
    size_t next = 0;
    for (int i = 0; i < 10; ++i) {  // the teardown lists have their sizes
        scene.destroy(*doomed[next++]);
        engine.run_frame(1.0 / 60);
    }
    long long before = bench::allocations.load();
    for (auto _ : state) {
        scene.destroy(*doomed[next++]);
        engine.run_frame(1.0 / 60);
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DestroyObject)->Unit(benchmark::kMicrosecond)->Iterations(destroy_frames);

using namespace nw::game;

void flush_caches(std::vector<char>& buffer) {
    for (size_t i = 0; i < buffer.size(); i += 64) buffer[i] = static_cast<char>(buffer[i] + 1);
    benchmark::ClobberMemory();
}

void BM_CorridorFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Bench");
    std::vector<DoorMain*> doors;
    for (int i = 0; i < n; ++i) {
        nw::SceneObject* o = scene.create_object("door " + std::to_string(i));
        auto* door = o->add_component<DoorMain>();
        door->locked = LOCKED_STATUS::UNLOCKED;
        door->closing_type = DOOR_CLOSE_TYPE::AUTO_CLOSE;
        o->add_component<DoorTriggerClass>()->type = TRIGGER_TYPE::PROXIMITY;
        auto* panel = scene.create_object("panel", o)->add_component<FlapClass>();
        panel->open_position = {0, 2, 0};
        panel->open_position_speed = panel->close_position_speed = 1;
        door->door_flaps.emplace_back(panel);
        doors.push_back(door);
    }
    for (int i = 0; i < n; ++i) {
        nw::SceneObject* lamp = scene.create_object("light " + std::to_string(i));
        lamp->add_component<nw::Light>();
        auto* blink = lamp->add_component<QT_LightBlink>();
        blink->MinTime = 0.05f;
        blink->MaxTime = 0.5f;
        blink->MinIntensity = 0.2f;
        blink->MaxIntensity = 1.0f;
    }
    size_t next = 0;
    auto ask_doors = [&] {
        for (int k = 0; k < (n + 499) / 500; ++k) {
            DoorMain* d = doors[next++ % doors.size()];
            if (d->GetDoorState() == DOOR_STATE::CLOSED)
                d->TryToOpen(OPEN_DIRECTION::DIRECT);
            else if (d->GetDoorState() == DOOR_STATE::OPENED)
                d->TryToClose();
        }
    };
    for (int i = 0; i < 600; ++i) {  // every door asked once: the moving share has settled
        ask_doors();
        engine.run_frame(1.0 / 60);
    }
    std::vector<char> buffer(64u << 20);
    for (auto _ : state) {
        state.PauseTiming();
        ask_doors();
        flush_caches(buffer);
        state.ResumeTiming();
        engine.run_frame(1.0 / 60);
    }
    state.counters["per_door"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CorridorFrame)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace

BENCHMARK_MAIN();
