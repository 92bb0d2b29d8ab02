// Physics: 10,000 rays against 1,000 static boxes; one physics step with 200 dynamic bodies
// falling through 500 triggers onto a floor (the bodies are lifted back up every 100 steps, so
// they keep moving, landing and crossing triggers).

#include <benchmark/benchmark.h>

#include <random>

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"

namespace {

// Counts the trigger notifications its object hears.
class Counter : public nw::Component {
    NW_COMPONENT(Counter)
    int events = 0;
    // Entering and leaving count alike, so a body that goes into a trigger and comes out again
    // adds two.
    void on_trigger_enter(nw::Collider&) override { ++events; }
    void on_trigger_leave(nw::Collider&) override { ++events; }
};
void Counter::describe(nw::Describe<Counter>&) {}

// The engine takes ownership of the world added here, so the reference holds only while that
// engine lives. Looking the service up again gives both paths the same return.
nw::PhysicsWorld& world_of(nw::Engine& engine) {
    if (!engine.service<nw::PhysicsWorld>()) engine.add_service(std::make_unique<nw::PhysicsWorld>());
    return *engine.service<nw::PhysicsWorld>();
}

// The rng is the only state carried from call to call. Callers draw inside braces, which C++
// evaluates left to right, so a fixed seed gives the same sequence of coordinates; adding or
// reordering a draw shifts everything placed after it.
float uniform(std::mt19937& rng, float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

void BM_Raycasts(benchmark::State& state) {
    nw::Engine engine;
    nw::PhysicsWorld& world = world_of(engine);
    nw::Scene& scene = engine.reset_scene("Bench");
    std::mt19937 rng(7);
    for (int i = 0; i < 1000; ++i) {
        nw::SceneObject* o = scene.create_object("box");
        o->transform().set_position({uniform(rng, -50, 50), uniform(rng, 0, 10), uniform(rng, -50, 50)});
        o->transform().set_euler_angles({0, uniform(rng, 0, 360), 0});
        o->add_component<nw::BoxCollider>()->set_size({uniform(rng, 0.5f, 3), uniform(rng, 0.5f, 3), uniform(rng, 0.5f, 3)});
    }
    // One frame passes before the timing, keeping first-frame work on the new boxes out of the
    // result.
    engine.run_frame(0.02);

    struct Ray {
        nw::Vec3 origin, direction;
    };
    std::vector<Ray> rays;
    // The rays are built ahead so that drawing and normalizing them is not timed. The small y
    // range keeps most of them near level, among the boxes. The count must match the 10000 in the
    // counters below.
    for (int i = 0; i < 10000; ++i)
        rays.push_back({{uniform(rng, -50, 50), uniform(rng, 0, 10), uniform(rng, -50, 50)},
                        nw::Vec3{uniform(rng, -1, 1), uniform(rng, -0.2f, 0.2f), uniform(rng, -1, 1)}.normalized()});

    long long hits = 0;
    long long batches = 0;
    for (auto _ : state) {
        for (const Ray& r : rays) {
            nw::RaycastHit hit;
            hits += world.raycast(r.origin, r.direction, 20, hit);
        }
        ++batches;
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(batches * 10000);
    // The rate is rays per second, and inverting it gives seconds per ray: 10 batches in 0.02 s
    // are 100,000 rays, or 200 ns each.
    state.counters["per_ray"] = benchmark::Counter(static_cast<double>(batches * 10000),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Raycasts)->Unit(benchmark::kMillisecond);

void BM_PhysicsStep(benchmark::State& state) {
    nw::Engine engine;
    nw::PhysicsWorld& world = world_of(engine);
    nw::Scene& scene = engine.reset_scene("Bench");
    std::mt19937 rng(11);
    nw::SceneObject* floor = scene.create_object("floor");
    floor->add_component<nw::BoxCollider>()->set_size({100, 1, 100});
    // Half the 1 m thickness down, which puts the top of a centred box at y = 0.
    floor->transform().set_position({0, -0.5f, 0});
    for (int i = 0; i < 500; ++i) {
        nw::SceneObject* o = scene.create_object("trigger");
        o->transform().set_position({uniform(rng, -20, 20), uniform(rng, 0, 8), uniform(rng, -20, 20)});
        o->add_component<Counter>();
        auto* c = o->add_component<nw::BoxCollider>();
        c->set_size({2, 2, 2});
        c->set_is_trigger(true);
    }
    std::vector<nw::RigidBody*> bodies;
    std::vector<nw::Vec3> starts;
    for (int i = 0; i < 200; ++i) {
        nw::SceneObject* o = scene.create_object("body");
        starts.push_back({uniform(rng, -20, 20), uniform(rng, 2, 12), uniform(rng, -20, 20)});
        o->transform().set_position(starts.back());
        // Odd bodies are spheres and even ones boxes, 100 of each, all 0.8 m across.
        if (i % 2)
            o->add_component<nw::SphereCollider>()->set_radius(0.4f);
        else
            o->add_component<nw::BoxCollider>()->set_size({0.8f, 0.8f, 0.8f});
        bodies.push_back(o->add_component<nw::RigidBody>());
    }
    engine.run_frame(0.02);

    long long steps = 0;
    for (auto _ : state) {
        // True at step 0 too, so the first timed step starts from the stored positions and not
        // from where the warm-up frame left the bodies. Velocity is cleared because moving a body
        // would not by itself end its fall.
        if (steps % 100 == 0) {
            state.PauseTiming();
            for (size_t i = 0; i < bodies.size(); ++i) {
                bodies[i]->transform().set_position(starts[i]);
                bodies[i]->set_velocity({});
                bodies[i]->wake_up();
            }
            state.ResumeTiming();
        }
        // Stepping the world directly leaves the rest of a frame's work out of the time.
        world.physics_step(scene, 0.02f);
        ++steps;
    }
    long long events = 0;
    for (Counter* c : scene.find_objects_of_type<Counter>()) events += c->events;
    state.counters["trigger_events_per_step"] = static_cast<double>(events) / static_cast<double>(steps);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
