// Delayed calls by operation name, in scaled time.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "support/probe.h"

namespace nw::test {
namespace {

class DelayedCallTest : public ::testing::Test {
protected:
    // The trace is shared between tests, so entries left by an earlier one would be counted in
    // pings().
    void SetUp() override { trace().clear(); }
    // The order of these members matters: each of the next three initialisers uses the one before
    // it.
    Engine engine;
    Scene& scene = engine.reset_scene("Test");
    SceneObject* object = scene.create_object("o");
    Probe* probe = object->add_component<Probe>();
    int pings() const { return static_cast<int>(std::count(trace().begin(), trace().end(), "o.Ping")); }
};

TEST_F(DelayedCallTest, RunsAfterItsDelayAndNotWhileFrozen) {
    probe->invoke("Ping", 0.5);
    EXPECT_TRUE(probe->is_invoking("Ping"));
    // 20 frames before the freeze and 9 after it make 29/60, about 0.483 s, just short of the
    // delay; the next frame reaches 0.5 s. The 600 frozen frames add nothing.
    engine.run_frames(20);
    engine.freeze();
    engine.run_frames(600);
    EXPECT_EQ(pings(), 0) << "frozen time does not advance a delayed call";
    engine.thaw();
    engine.run_frames(9);
    EXPECT_EQ(pings(), 0);
    engine.run_frames(1);
    EXPECT_EQ(pings(), 1) << "30 frames of game time at 60 fps";
    EXPECT_FALSE(probe->is_invoking("Ping"));
}

TEST_F(DelayedCallTest, GoesOnWhileDisabledOrInactiveAndEndsWithTheComponent) {
    probe->invoke("Ping", 0.1);
    probe->set_enabled(false);
    object->set_active(false);
    engine.run_seconds(0.2);
    EXPECT_EQ(pings(), 1);

    // Set while the component is still disabled and its object inactive. The count staying at 1
    // shows that destroying the component ended this call.
    probe->invoke("Ping", 0.1);
    scene.destroy(*probe);
    engine.run_seconds(0.2);
    EXPECT_EQ(pings(), 1) << "no late call reaches a destroyed component";
}

TEST_F(DelayedCallTest, UnknownOrArgumentTakingNamesAreOneErrorAtTheCall) {
    CaptureSink capture;
    probe->invoke("Pnig", 0.1);
    probe->invoke("Take", 0.1);  // takes an int: not callable by a delayed call
    EXPECT_EQ(capture.count(LogLevel::Error, "Delayed call to unknown operation 'Pnig' of Probe on object 'o'"), 1);
    EXPECT_EQ(capture.count(LogLevel::Error, "'Take'"), 1);
    // Both calls were refused when made, so nothing is left waiting to fail later.
    EXPECT_EQ(engine.delayed_calls().count(), 0u);
}

TEST_F(DelayedCallTest, CancelStopsPendingCalls) {
    probe->invoke("Ping", 0.1);
    probe->invoke("Ping", 0.2);
    // One cancel by name removes both pending calls; the 0.3 s run then passes both due times.
    probe->cancel_invoke("Ping");
    engine.run_seconds(0.3);
    EXPECT_EQ(pings(), 0);
}

}  // namespace
}  // namespace nw::test
