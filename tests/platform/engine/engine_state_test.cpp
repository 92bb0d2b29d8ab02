// State per engine: two engines side by side in one process share no handles, random numbers,
// instance ids or scene serials, so each runs exactly as it would alone.

#include "platform/core/engine_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"

namespace nw {
namespace {

// Draws a random number at its start and every frame, and makes an object every third frame;
// `trace` gets the draws and the new objects' instance ids.
class Dice : public Component {
    NW_COMPONENT(Dice)

public:
    std::vector<int>* trace = nullptr;
    int frames = 0;
    void on_start() override { trace->push_back(random().range(0, 1000000)); }
    void on_frame() override {
        trace->push_back(random().range(0, 1000000));
        if (++frames % 3 == 0) trace->push_back(scene().create_object("spawn")->instance_id());
    }
};
void Dice::describe(Describe<Dice>&) {}

struct World {
    std::vector<int> trace;
    Engine engine;
    SceneObject* holder = nullptr;

    explicit World(unsigned long long seed) : engine(config(seed)) {}
    static EngineConfig config(unsigned long long seed) {
        EngineConfig c;
        c.seed = seed;
        return c;
    }
    void start() {
        Scene& scene = engine.reset_scene("Dice");
        trace.push_back(static_cast<int>(scene.serial()));
        holder = scene.create_object("holder");
        holder->add_component<Dice>()->trace = &trace;
        trace.push_back(holder->instance_id());
    }
};

TEST(EngineState, TwoEnginesSideBySideEachRunAsTheyWouldAlone) {
    constexpr int frames = 12;
    std::vector<int> alone;
    {
        World solo(9);
        solo.start();
        solo.engine.run_frames(frames);
        alone = solo.trace;
    }
    ASSERT_GT(alone.size(), static_cast<size_t>(frames));

    // Made, started and run in turns, each taking every other step.
    auto a = std::make_unique<World>(9);
    auto b = std::make_unique<World>(9);
    a->start();
    b->start();
    for (int i = 0; i < frames; ++i) {
        a->engine.run_frame(a->engine.frame_interval());
        b->engine.run_frame(b->engine.frame_interval());
    }
    EXPECT_EQ(a->trace, alone);
    EXPECT_EQ(b->trace, alone);

    // Each handle resolves in its own engine's table only.
    EXPECT_EQ(HandleTable::get(a->holder->handle()), a->holder);
    EXPECT_EQ(HandleTable::get(b->holder->handle()), b->holder);
    EXPECT_NE(a->holder->handle(), b->holder->handle());
}

TEST(EngineState, AnotherSeedGivesOtherDraws) {
    World one(9), other(10);
    one.start();
    other.start();
    one.engine.run_frames(5);
    other.engine.run_frames(5);
    EXPECT_NE(one.trace, other.trace);
}

TEST(EngineState, AReferenceIntoAnEngineThatIsGoneReadsAbsent) {
    Ref<SceneObject> kept;
    Handle handle;
    {
        World gone(1);
        gone.start();
        kept = Ref<SceneObject>(gone.holder);
        handle = gone.holder->handle();
        ASSERT_EQ(kept.get(), gone.holder);
    }
    // A new engine's table reuses nothing of the old one.
    World next(1);
    next.start();
    next.engine.run_frames(3);
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_EQ(HandleTable::get(handle), nullptr);
}

TEST(EngineState, WorkOfOneEngineLeavesTheCurrentStateAsItWas) {
    World first(3);
    World second(4);  // made last, so current
    first.start();
    first.engine.run_frames(2);
    EXPECT_EQ(&EngineState::current(), &second.engine.state());
}

}  // namespace
}  // namespace nw
