// First-person look and walking: the pitch clamp, the camera / body split of the rotations,
// the speed limits and stops of the impulse walker, and the force walker's caps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "door_kit/player/looking_script.h"
#include "door_kit/player/movement_script.h"
#include "door_kit/player/player_movement.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "support/case_name.h"

using namespace nw::game;

namespace {

using nw::Vec3;

// Feeds input to three player components on a small rig (a body with a child head), runs the
// engine frame by frame, and reads back their fields, the transforms and the rigid body's
// velocity. Each test builds its own Rig, so nothing carries over from one test to the next.
// Within a test the order counts: the component is added first, then an axis or key is set, and
// only the following step() lets the script act on it. Expected values come from input times
// sensitivity, or from push per frame plus a limit.
constexpr double frame = 0.02;  // one frame = one physics step

// Members are initialised in the order they are declared: engine first, then the scene it hands
// out, then the two objects made in that scene. Keep that order when adding members.
struct Rig {
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("PlayerTest");
    nw::SceneObject* body = scene.create_object("body");
    nw::SceneObject* head = scene.create_object("head", body);

    Rig() {
        nw::type_of<LookingScript>();
        nw::type_of<MovementScript>();
        nw::type_of<PlayerMovement>();
        // An ASSERT_ macro returns from the function and so cannot be used in a constructor; a
        // missing physics service is recorded as a failure and the test runs on.
        EXPECT_NE(engine.service<nw::PhysicsWorld>(), nullptr);
        body->transform().set_position({0, 10, 0});  // in the air, nothing below
    }
    // The walker tests call this before they add the walker, so the body already exists when the
    // script looks for it. Without gravity, the velocity they read holds nothing but the walker's
    // own pushes.
    nw::RigidBody* rigid_body(bool gravity) {
        auto* rb = body->add_component<nw::RigidBody>();
        rb->use_gravity = gravity;
        rb->freeze_rotation = true;
        return rb;
    }
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) engine.run_frame(frame);
    }
};

// [SECTION] LookingScript

TEST(LookingScript, TakesItsParentAsBodyAndLocksTheCursorBeforeTheFirstFrame) {
    Rig rig;
    auto* look = rig.head->add_component<LookingScript>();
    // Still false right after add_component: the set-up that fills character, sets can_look and
    // locks the cursor runs inside the step below.
    EXPECT_FALSE(look->can_look);
    rig.step();
    EXPECT_EQ(look->character.get(), rig.body);
    EXPECT_TRUE(look->can_look);
    EXPECT_EQ(rig.engine.input().cursor_lock, nw::Input::CursorLock::Locked);
    EXPECT_FALSE(rig.engine.input().cursor_visible);
    look->UnlockCursor();
    EXPECT_EQ(rig.engine.input().cursor_lock, nw::Input::CursorLock::None);
    EXPECT_TRUE(rig.engine.input().cursor_visible);
}

struct PitchCase {
    const char* name;
    std::vector<float> mouse_y;  // one raw delta per frame; sensitivity 5
    float pitch;                 // accumulated and shown, degrees (positive looks up)
};

class LookingPitch : public ::testing::TestWithParam<PitchCase> {};

// For {2, 3} the pitch goes 2 x 5 = 10, then 10 + 3 x 5 = 25.
TEST_P(LookingPitch, HoldsTheAccumulatedPitchWithin75) {
    const PitchCase& c = GetParam();
    Rig rig;
    auto* look = rig.head->add_component<LookingScript>();
    for (float dy : c.mouse_y) {
        // A mouse delta counts for one frame, so it is fed again before each step. A held axis
        // such as "Vertical" keeps its value between steps.
        rig.engine.input().set_axis_source("Mouse Y", dy);
        rig.step();
    }
    EXPECT_FLOAT_EQ(look->mouseLook.y, c.pitch);
    // A positive turn about +x tips the forward axis (+z) down, so looking up by c.pitch is a turn
    // by -c.pitch.
    const nw::Quat expected = nw::Quat::from_axis_angle({1, 0, 0}, -c.pitch);
    EXPECT_TRUE(nw::approx_equal(rig.head->transform().local_rotation(), expected, 1e-4f));
    // Positive pitch looks up: the head's forward rises.
    const float rise = rig.head->transform().forward().y;
    EXPECT_NEAR(rise, std::sin(nw::deg_to_rad(c.pitch)), 1e-4f);
}

// In back_from_the_limit_at_once the sum goes 50, 75, 75, 75, 70. Left unclamped it would reach
// 200, and the -1 would only bring it to 195, still shown as 75. The -40 asks for -200 in a single
// frame, so one large delta has to be clamped too.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookingPitch,
    ::testing::Values(PitchCase{"up_within_range", {2, 3}, 25},
                      PitchCase{"up_stops_at_75", {10, 10, 10}, 75},
                      // The accumulated value is clamped: one step back leaves the limit at once.
                      PitchCase{"back_from_the_limit_at_once", {10, 10, 10, 10, -1}, 70},
                      PitchCase{"down_stops_at_minus_75", {-40}, -75},
                      PitchCase{"no_input_keeps_the_pitch", {4, 0, 0}, 20}),
    nw::test::CaseName());

TEST(LookingScript, YawTurnsTheBodyAndPitchOnlyTheHead) {
    Rig rig;
    auto* look = rig.head->add_component<LookingScript>();
    rig.engine.input().set_axis_source("Mouse X", 18);  // 90 degrees
    rig.engine.input().set_axis_source("Mouse Y", 6);   // 30 degrees up
    rig.step();
    EXPECT_FLOAT_EQ(look->mouseLook.x, 90);
    EXPECT_TRUE(nw::approx_equal(rig.body->transform().forward(), Vec3{1, 0, 0}, 1e-4f));
    // An unchanged up vector shows that none of the 30 degrees of pitch reached the body.
    EXPECT_TRUE(nw::approx_equal(rig.body->transform().up(), Vec3{0, 1, 0}, 1e-4f));
    // The head looks right (with the body) and up (its own pitch).
    const Vec3 f = rig.head->transform().forward();
    EXPECT_NEAR(f.x, std::cos(nw::deg_to_rad(30)), 1e-4f);
    EXPECT_NEAR(f.y, std::sin(nw::deg_to_rad(30)), 1e-4f);
    // The rotations are rebuilt from the sums, not added up: no input keeps them where they are.
    rig.step(3);
    // If the 90 degrees were applied again on each of these three frames, the body would have
    // turned 360 degrees and face +z, so this check tells the two apart.
    EXPECT_TRUE(nw::approx_equal(rig.body->transform().forward(), Vec3{1, 0, 0}, 1e-4f));
}

TEST(LookingScript, DisableLookFreezesTheViewUntilEnabled) {
    Rig rig;
    auto* look = rig.head->add_component<LookingScript>();
    // Lets the first-frame set-up finish before looking is disabled, because that set-up is what
    // turns can_look on.
    rig.step();
    look->DisableLook();
    rig.engine.input().set_axis_source("Mouse Y", 4);
    rig.step();
    EXPECT_FLOAT_EQ(look->mouseLook.y, 0);
    look->EnableLook();
    rig.engine.input().set_axis_source("Mouse Y", 4);
    rig.step();
    // 4 x 5 = 20 and not 40: the delta that came in while looking was disabled is dropped, not
    // saved up.
    EXPECT_FLOAT_EQ(look->mouseLook.y, 20);
}

TEST(LookingScript, WithoutAParentPitchesAndReportsTheMissingBody) {
    Rig rig;
    nw::SceneObject* lone = rig.scene.create_object("lone");
    auto* look = lone->add_component<LookingScript>();
    // The sink has to be in place before the step, since the error is logged while the frame runs.
    nw::CaptureSink capture;
    rig.engine.input().set_axis_source("Mouse Y", 2);
    rig.step();
    EXPECT_FLOAT_EQ(look->mouseLook.y, 10);
    EXPECT_NEAR(lone->transform().forward().y, std::sin(nw::deg_to_rad(10)), 1e-4f);
    EXPECT_EQ(capture.count(nw::LogLevel::Error, "character"), 1);
}

// [SECTION] MovementScript

struct StopCase {
    const char* name;
    float vertical;  // held input
    bool disabled;
};

class MovementStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(MovementStop, HoldsAFallingBodyInMidAir) {
    const StopCase& c = GetParam();
    Rig rig;
    nw::RigidBody* rb = rig.rigid_body(true);
    auto* move = rig.body->add_component<MovementScript>();
    rig.step();
    ASSERT_EQ(move->rb.get(), rb);
    if (c.disabled) move->DisableMovement();
    rig.engine.input().set_axis_source("Vertical", c.vertical);
    rb->set_velocity({0, -5, 0});  // falling fast
    rig.step();
    EXPECT_TRUE(nw::approx_equal(rb->velocity(), Vec3::zero()));
    // Taken after the stop, so the distance covered in the frame that began at -5 is not counted.
    const float y = rig.body->transform().position().y;
    for (int i = 0; i < 25; ++i) {
        rig.step();
        ASSERT_TRUE(nw::approx_equal(rb->velocity(), Vec3::zero())) << "frame " << i;
    }
    // Half a second of free fall would be over a metre; each step starts again from rest.
    EXPECT_LT(y - rig.body->transform().position().y, 0.15f);
}

INSTANTIATE_TEST_SUITE_P(Cases, MovementStop,
                         ::testing::Values(StopCase{"no_input", 0, false},
                                           StopCase{"disabled_with_input_held", 1, true}),
                         nw::test::CaseName());

TEST(MovementScript, AJumpIsCutBackToSpeed2TheNextFrame) {
    Rig rig;
    nw::RigidBody* rb = rig.rigid_body(true);
    auto* move = rig.body->add_component<MovementScript>();
    move->speed = 0;  // input held but adds nothing, so the body is not stopped
    rig.engine.input().set_axis_source("Vertical", 1);
    rig.step();
    rig.engine.input().set_key(nw::Key::Space, true);
    rig.step();
    EXPECT_GT(rb->velocity().y, 19);  // 20 less the gravity of two steps
    // Released so that no second jump can add to the speed measured next.
    rig.engine.input().set_key(nw::Key::Space, false);
    rig.step();
    // The limit applies to the whole velocity, its vertical part included: about 19 is cut to 2
    // while the direction stays straight up.
    EXPECT_NEAR(rb->velocity().length(), 2, 1e-4f);
    EXPECT_GT(rb->velocity().y, 1.99f);
}

TEST(MovementScript, WalksInTheBodysOwnFrameWithScaledFrameTime) {
    Rig rig;
    // The turn makes the two frames differ: a push along the world's forward would show up in z
    // instead of x.
    rig.body->transform().set_rotation(nw::Quat::from_axis_angle({0, 1, 0}, 90));  // facing +x
    nw::RigidBody* rb = rig.rigid_body(false);
    rig.body->add_component<MovementScript>();
    rig.engine.input().set_axis_source("Vertical", 1);
    rig.step();
    // 1 x speed 10 x 0.02 s on a body of mass 1, along the body's forward.
    EXPECT_TRUE(nw::approx_equal(rb->velocity(), Vec3{0.2f, 0, 0}, 1e-4f));
    // Walking on, the speed is limited to 2 before each frame's push.
    rig.step(40);
    // The speed grows by 0.2 a frame and reaches 2.2 on the eleventh. From then on a frame cuts it
    // to 2 and adds 0.2 again, so the value read after a step settles above the limit.
    EXPECT_NEAR(rb->velocity().length(), 2.2f, 1e-3f);
}

// [SECTION] PlayerMovement

struct RunCase {
    const char* name;
    bool shift;
    float cap;
};

class PlayerMovementRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(PlayerMovementRun, SpeedNeverPassesTheCap) {
    const RunCase& c = GetParam();
    Rig rig;
    nw::RigidBody* rb = rig.rigid_body(false);
    auto* mover = rig.body->add_component<PlayerMovement>();
    mover->cam = rig.head;
    rig.engine.input().set_axis_source("Vertical", 1);
    rig.engine.input().set_key(nw::Key::LeftShift, c.shift);
    // The highest speed over all 150 frames, so that an overshoot in the middle of the run is
    // caught as well as one at the end.
    float top = 0;
    for (int i = 0; i < 150; ++i) {
        rig.step();
        top = std::max(top, rb->velocity().length());
    }
    EXPECT_LE(top, c.cap + 1e-4f);
    // Without this check a body that stood still would pass the cap test.
    EXPECT_NEAR(rb->velocity().z, c.cap, 1e-3f);  // forward, and at the cap by now
    EXPECT_FLOAT_EQ(mover->runSpeed, c.shift ? 2.0f : 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerMovementRun,
                         ::testing::Values(RunCase{"walking", false, 2}, RunCase{"running", true, 4}),
                         nw::test::CaseName());

TEST(PlayerMovement, StrafesRightForPositiveInput) {
    Rig rig;
    nw::RigidBody* rb = rig.rigid_body(false);
    rig.body->add_component<PlayerMovement>()->cam = rig.head;
    rig.engine.input().set_axis_source("Horizontal", 1);
    rig.step(20);
    EXPECT_GT(rb->velocity().x, 0.1f);
    EXPECT_NEAR(rb->velocity().z, 0, 1e-5f);
}

struct CamCase {
    const char* name;
    float rotation_limit;
    float mouse_y;  // per frame, smoothed axes read as is for the mouse; sensitivity 2
    int frames;
    float pitch;
};

class PlayerMovementPitch : public ::testing::TestWithParam<CamCase> {};

// The pitch is the sum of mouse_y x 2 over the frames, held within plus and minus rotation_limit.
TEST_P(PlayerMovementPitch, PitchesTheCameraWithinTheLimit) {
    const CamCase& c = GetParam();
    Rig rig;
    rig.rigid_body(false);
    auto* mover = rig.body->add_component<PlayerMovement>();
    mover->cam = rig.head;
    mover->rotationLimit = c.rotation_limit;
    for (int i = 0; i < c.frames; ++i) {
        rig.engine.input().set_axis_source("Mouse Y", c.mouse_y);
        rig.step();
    }
    EXPECT_FLOAT_EQ(mover->xRot, c.pitch);
    EXPECT_NEAR(rig.head->transform().forward().y, std::sin(nw::deg_to_rad(c.pitch)), 1e-4f);
}

// With a limit of 45, two frames of 5 give 10 + 10 = 20, while five frames of 10 ask for 100 and
// stop at 45. A limit of 0 leaves no range, so the pitch stays at 0 whatever the mouse does.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerMovementPitch,
                         ::testing::Values(CamCase{"default_limit_never_pitches", 0, 10, 5, 0},
                                           CamCase{"within_limit", 45, 5, 2, 20},
                                           CamCase{"up_to_the_limit", 45, 10, 5, 45},
                                           CamCase{"down_to_the_limit", 30, -10, 5, -30}),
                         nw::test::CaseName());

TEST(PlayerMovement, YawStepTurnsTheBodyEachFrame) {
    Rig rig;
    rig.rigid_body(false);
    auto* mover = rig.body->add_component<PlayerMovement>();
    mover->cam = rig.head;
    for (int i = 0; i < 3; ++i) {
        rig.engine.input().set_axis_source("Mouse X", 15);  // 30 degrees a frame
        rig.step();
    }
    // yRot holds one frame's step, 15 x 2 = 30, not a sum as LookingScript's mouseLook.x does. The
    // sum is in the body's rotation: three steps make 90 degrees, which faces +x.
    EXPECT_FLOAT_EQ(mover->yRot, 30);
    EXPECT_TRUE(nw::approx_equal(rig.body->transform().forward(), Vec3{1, 0, 0}, 1e-4f));
}

}  // namespace
