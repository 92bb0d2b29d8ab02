// One frame of a busy scene: 10,000 updating components, 1,000 routines waiting on seconds
// and 1,000 pending delayed calls. Reports time per frame, per component update, and the
// heap allocations of a steady frame.

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "platform/engine/engine.h"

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

}  // namespace

BENCHMARK_MAIN();
