// Background scene loads: files read off the main thread, progress held at 0.9 until
// activation is allowed, the scene built and started on the main thread, loads in order.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/register_types.h"
#include "support/probe.h"

namespace nw::test {
namespace {

// Notes the thread its object was created on.
struct ThreadNoter : Component {
    NW_COMPONENT(ThreadNoter)
    std::thread::id created_on;
    // Runs wherever the loader creates the component, so the stored id tells which thread built
    // the scene.
    void on_create() override { created_on = std::this_thread::get_id(); }
};
void ThreadNoter::describe(Describe<ThreadNoter>&) {}

class BackgroundLoad : public ::testing::Test {
protected:
    void SetUp() override {
        register_platform_types();
        // The results are dropped: the calls are made so that the loader knows these types by name
        // before a scene file uses them.
        type_of<Probe>();
        type_of<ThreadNoter>();
    }
    static EngineConfig config() {
        EngineConfig c;
        c.content_dir = NW_TEST_DATA_DIR "/engine";
        return c;
    }
    // Frames until the worker has read the files (bounded, so a broken loader fails, not hangs).
    static void run_until(Engine& engine, const std::function<bool()>& ready) {
        // The condition is tested before each frame, so no frame runs if it already holds. After
        // 500 turns, at least a second of sleeping, it returns without reporting anything, so
        // callers must check the condition again themselves.
        for (int i = 0; i < 500 && !ready(); ++i) {
            engine.run_frame(0.016);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

TEST_F(BackgroundLoad, HoldsAtNineTenthsUntilAllowedThenReplacesTheSceneOnTheMainThread) {
    Engine engine(config());
    ASSERT_TRUE(engine.start_scene("Third"));
    auto op = engine.load_scene_async("Second");
    ASSERT_TRUE(op);
    // Set before any frame runs, so the load has no chance to activate first.
    op->allow_scene_activation = false;
    run_until(engine, [&] { return op->progress() >= 0.9f; });
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    engine.run_frames(5);
    EXPECT_FALSE(op->is_done()) << "held back";
    EXPECT_EQ(engine.active_scene_name(), "Third");

    op->allow_scene_activation = true;
    // The files are already read by now, so a single frame is enough to activate the scene.
    engine.run_frame(0.016);
    EXPECT_TRUE(op->is_done());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine.active_scene_name(), "Second");
    Probe* p = engine.scene().find("second_thing")->get_component<Probe>();
    EXPECT_EQ(p->value, 2);
    // The frame that activated the scene is not relied on to start its components; started() is
    // checked after one more.
    engine.run_frame(0.016);
    EXPECT_TRUE(p->started()) << "the new scene runs its lifecycle as any other";
}

TEST_F(BackgroundLoad, ObjectsAreCreatedOnTheMainThread) {
    Engine engine(config());
    auto op = engine.load_scene_async("Noted");
    // Activation is not held back here, so waiting for is_done() covers both the read and the
    // building of the scene.
    run_until(engine, [&] { return op->is_done(); });
    ASSERT_TRUE(op->is_done());
    ThreadNoter* noter = engine.scene().find("noter")->get_component<ThreadNoter>();
    EXPECT_EQ(noter->created_on, std::this_thread::get_id());
}

TEST_F(BackgroundLoad, LoadsActivateInRequestOrder) {
    Engine engine(config());
    auto first = engine.load_scene_async("Second");
    auto second = engine.load_scene_async("Third");
    first->allow_scene_activation = false;
    // The second load's files are read while the first is held; only its activation has to queue.
    run_until(engine, [&] { return second->progress() >= 0.9f; });
    engine.run_frames(3);
    EXPECT_FALSE(second->is_done()) << "a later load waits behind a held one";
    first->allow_scene_activation = true;
    run_until(engine, [&] { return second->is_done(); });
    EXPECT_TRUE(first->is_done());
    // Both loads replaced the scene in turn, so the one requested last stays.
    EXPECT_EQ(engine.active_scene_name(), "Third");
}

TEST_F(BackgroundLoad, WaitingForReadsMakesEveryLoadReadyAtTheEndOfTheFrameThatAskedForIt) {
    // Headless runs wait, so the frame a held load reaches 0.9 is the same on every machine.
    EngineConfig waiting = config();
    waiting.wait_for_background_reads = true;
    // Each round has its own engine and reader, so a result that depended on thread timing would
    // have twenty chances to show.
    for (int round = 0; round < 20; ++round) {
        Engine engine(waiting);
        ASSERT_TRUE(engine.start_scene("Third"));
        auto op = engine.load_scene_async("Second");
        ASSERT_TRUE(op);
        op->allow_scene_activation = false;
        // One frame with no sleep or polling: the read has to be finished by the time run_frame
        // returns.
        engine.run_frame(0.016);
        EXPECT_FLOAT_EQ(op->progress(), 0.9f) << "round " << round;
        EXPECT_EQ(engine.active_scene_name(), "Third") << "held back";
        op->allow_scene_activation = true;
        engine.run_frame(0.016);
        EXPECT_EQ(engine.active_scene_name(), "Second") << "round " << round;
    }
}

TEST_F(BackgroundLoad, ANameNotInTheBuildListIsRefused) {
    CaptureSink capture;
    Engine engine(config());
    // A refused load gives a null handle at once, without a frame being run, so callers must test
    // the result before using it.
    EXPECT_EQ(engine.load_scene_async("../scenes/First"), nullptr);
    EXPECT_EQ(capture.count(LogLevel::Error, "is not in the build list"), 1);
}

}  // namespace
}  // namespace nw::test
