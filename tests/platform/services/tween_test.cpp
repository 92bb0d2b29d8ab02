// Tweens: moving and turning over scaled time, frozen at time scale 0, owned by a component.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/services/tween.h"
#include "platform/services/tween_system.h"
#include "support/probe.h"

namespace nw::test {
namespace {

constexpr double frame_time = 0.02;  // one fixed step per frame

// The members are initialised in the order written, and each needs those before it: the scene
// comes from the engine, the objects from the scene.
struct TweenScene : ::testing::Test {
    Engine engine;
    Scene& scene = engine.reset_scene("Yard");
    // The owner sits on another object than the crate, so a test can destroy the owner and still
    // look at the crate.
    Probe* owner = scene.create_object("script")->add_component<Probe>();
    SceneObject* crate = scene.create_object("crate");

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.run_frame(frame_time);
    }
};

TEST_F(TweenScene, AMoveReachesItsTargetInTheGivenScaledTimeAndStandsStillAtTimeScaleZero) {
    crate->transform().set_position({0, 1, 0});
    int completions = 0;
    TweenHandle h = tween::move(*owner, *crate, {10, 1, 0}, 1.0f).on_complete([&] { ++completions; });
    frames(25);  // half a second
    // 25 frames of 0.02 are half of the second, so x is halfway from 0 to 10.
    EXPECT_TRUE(approx_equal(crate->transform().position(), {5, 1, 0}, 1e-4f));

    engine.clock().set_time_scale(0);
    // This is two real seconds, longer than the rest of the move, so a tween on unscaled time
    // would have finished.
    frames(100);
    EXPECT_TRUE(approx_equal(crate->transform().position(), {5, 1, 0}, 1e-4f)) << "frozen";
    EXPECT_TRUE(h.running());

    engine.clock().set_time_scale(2);  // the remaining half second of scaled time takes 12.5 frames
    // At scale 2 a frame is worth 0.04 scaled seconds. Twelve more bring the move to 0.98 of its
    // second, near x = 9.8; the thirteenth passes the end and must be cut off there.
    frames(12);
    EXPECT_LT(crate->transform().position().x, 10.0f);
    EXPECT_EQ(completions, 0);
    frames(1);
    EXPECT_EQ(crate->transform().position(), (Vec3{10, 1, 0})) << "lands exactly on the target";
    EXPECT_EQ(completions, 1);
    frames(10);
    EXPECT_EQ(completions, 1) << "completes once";
    EXPECT_FALSE(h.running());
}

TEST_F(TweenScene, ARotationEasesAlongTheShortestArcToTheGivenAngles) {
    const Quat target = Quat::from_euler({0, 90, 0});
    tween::rotate(*owner, crate->transform(), {0, 90, 0}, 0.5f, tween::Ease::QuadInOut);
    frames(5);  // a fifth of the time: an ease-in-out curve has turned 2 * 0.2^2 = 8 % of the way
    // The 8 % is taken of the 90 degree turn, which gives 7.2 degrees.
    EXPECT_NEAR(angle_between(Quat::identity(), crate->transform().rotation()), 7.2f, 0.05f);
    frames(20);
    EXPECT_TRUE(approx_equal(crate->transform().rotation(), target));
}

TEST_F(TweenScene, ATweenEndsWithoutCompletingWhenItsOwnerIsDestroyed) {
    int completions = 0;
    TweenHandle h = tween::move(*owner, *crate, {4, 0, 0}, 1.0f).on_complete([&] { ++completions; });
    frames(25);
    const Vec3 halfway = crate->transform().position();
    scene.destroy(owner->object());
    // The remaining half second would fit twice into these frames, so a tween that outlived its
    // owner would have moved the crate and completed.
    frames(50);
    EXPECT_EQ(crate->transform().position(), halfway);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(h.running());
}

TEST_F(TweenScene, ATransformOfNoObjectOfTheSceneIsOneErrorAndStartsNothing) {
    CaptureSink capture;
    // This transform is built on its own and attached to no scene object, so there is nothing for
    // a tween to follow.
    Transform loose;
    TweenHandle h = tween::move(*owner, loose, {1, 0, 0}, 1.0f);
    EXPECT_FALSE(h);
    EXPECT_EQ(capture.count(LogLevel::Error, "belongs to no live object of the scene"), 1);
}

}  // namespace
}  // namespace nw::test
