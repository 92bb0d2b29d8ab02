// Rigid bodies: gravity, forces in world and own axes, drag, teleports, kinematic moves,
// rotation locks, sleep; contacts that begin; static colliders moved by code.

#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"
#include "platform/core/log.h"
#include "support/case_name.h"

namespace nw::test {
namespace {

using RigidBodies = PhysicsTest;

TEST_F(RigidBodies, GravityPullsOnlyBodiesThatUseIt) {
    RigidBody* falling = body("falling", {0, 10, 0}, true);
    RigidBody* floating = body("floating", {5, 10, 0}, false);
    step(25);  // 0.5 s: about g t^2 / 2 = 1.23 m
    EXPECT_NEAR(falling->transform().position().y, 10 - 1.25f, 0.05f);
    EXPECT_NEAR(falling->velocity().y, -9.81f * 0.5f, 0.01f);
    EXPECT_EQ(floating->transform().position(), (Vec3{5, 10, 0}));
}

TEST_F(RigidBodies, TimeScaleZeroMeansNoStepSoNothingFalls) {
    RigidBody* rb = body("crate", {0, 10, 0}, true);
    engine.clock().set_time_scale(0);
    step(30);
    EXPECT_EQ(rb->transform().position(), (Vec3{0, 10, 0}));
    EXPECT_EQ(rb->velocity(), Vec3{});
    engine.clock().set_time_scale(1);
    step();
    EXPECT_LT(rb->transform().position().y, 10);
}

// Force modes on a body of mass 2 turned 90 degrees about y: a push along its own +z is a push
// along world +x. The velocity after one step of 0.02 s shows how each mode uses the mass.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float speed_after_one_step;
};

class ForceModes : public RigidBodies, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ARelativePushActsInTheBodysOwnFrame) {
    RigidBody* rb = body("cart", {0, 0, 0});
    rb->mass = 2;
    rb->transform().set_euler_angles({0, 90, 0});
    step();
    rb->add_relative_force({0, 0, 10}, GetParam().mode);
    step();
    EXPECT_NEAR(rb->velocity().x, GetParam().speed_after_one_step, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 0, 1e-4f);
    EXPECT_GT(rb->transform().position().x, 0);
    EXPECT_NEAR(rb->transform().position().z, 0, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Physics, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10.0f / 2 * 0.02f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10.0f * 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10.0f / 2},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f}),
                         CaseName());

TEST_F(RigidBodies, ImpulsesShowInTheVelocityAtOnceForcesOnlyAfterTheStep) {
    RigidBody* rb = body("cart", {0, 0, 0});
    rb->add_force({0, 0, 4}, ForceMode::Impulse);
    EXPECT_EQ(rb->velocity(), (Vec3{0, 0, 4}));
    rb->add_force({0, 0, 100});
    EXPECT_EQ(rb->velocity(), (Vec3{0, 0, 4}));
    step();
    step();
    EXPECT_NEAR(rb->velocity().z, 4 + 100 * 0.02f, 1e-4f) << "a force lasts for one step only";
}

TEST_F(RigidBodies, DragSlowsMoreTheHigherItIs) {
    std::vector<float> speeds;
    for (float drag : {0.0f, 1.0f, 5.0f}) {
        RigidBody* rb = body("cart", {0, 20.0f * static_cast<float>(speeds.size()), 0});
        rb->drag = drag;
        rb->set_velocity({5, 0, 0});
        step(50);
        speeds.push_back(rb->velocity().length());
    }
    EXPECT_NEAR(speeds[0], 5, 1e-4f);
    EXPECT_LT(speeds[1], 5 * 0.5f);
    EXPECT_LT(speeds[2], speeds[1]);
    EXPECT_GT(speeds[2], 0);
}

TEST_F(RigidBodies, WritingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    RigidBody* rb = body("crate", {0, 10, 0}, true);
    step(10);
    const float falling = rb->velocity().y;
    rb->transform().set_position({5, 50, 0});
    step();
    EXPECT_NEAR(rb->transform().position().x, 5, 1e-4f);
    EXPECT_NEAR(rb->transform().position().y, 50, 0.1f);
    EXPECT_LT(rb->velocity().y, falling) << "still falling, a little faster";
}

TEST_F(RigidBodies, AKinematicBodyGoesWhereItIsMovedAndIgnoresForces) {
    RigidBody* rb = body("lift", {0, 0, 0}, true);
    rb->is_kinematic = true;
    step();
    rb->add_force({0, 1000, 0}, ForceMode::Impulse);
    rb->move_position({0, 1, 0});
    EXPECT_EQ(rb->transform().position(), Vec3{}) << "it moves with the step";
    step();
    EXPECT_EQ(rb->transform().position(), (Vec3{0, 1, 0}));
    step(10);
    EXPECT_EQ(rb->transform().position(), (Vec3{0, 1, 0})) << "no gravity, no impulse";
}

// Rotation locks: a spin about an axis turns the body unless that axis is frozen.
struct LockCase {
    const char* name;
    bool all, x, y, z;
    Vec3 spin;
    bool turns;
};

class RotationLocks : public RigidBodies, public ::testing::WithParamInterface<LockCase> {};

TEST_P(RotationLocks, FrozenAxesDoNotTurn) {
    const LockCase& p = GetParam();
    RigidBody* rb = body("top", {0, 0, 0});
    rb->freeze_rotation = p.all;
    rb->freeze_rotation_x = p.x;
    rb->freeze_rotation_y = p.y;
    rb->freeze_rotation_z = p.z;
    rb->set_angular_velocity(p.spin);
    step(10);
    EXPECT_EQ(angle_between(rb->transform().rotation(), Quat::identity()) > 1, p.turns);
}

INSTANTIATE_TEST_SUITE_P(Physics, RotationLocks,
                         ::testing::Values(LockCase{"free", false, false, false, false, {0, 3, 0}, true},
                                           LockCase{"all_frozen", true, false, false, false, {1, 3, 2}, false},
                                           LockCase{"y_frozen_spun_about_y", false, false, true, false, {0, 3, 0}, false},
                                           LockCase{"y_frozen_spun_about_x", false, false, true, false, {3, 0, 0}, true}),
                         CaseName());

TEST_F(RigidBodies, ASleepingBodyStaysUntilWoken) {
    RigidBody* rb = body("crate", {0, 10, 0}, true);
    step();
    rb->sleep();
    step(10);
    EXPECT_TRUE(rb->is_sleeping());
    EXPECT_EQ(rb->velocity(), Vec3{});
    const float y = rb->transform().position().y;
    rb->wake_up();
    step(5);
    EXPECT_FALSE(rb->is_sleeping());
    EXPECT_LT(rb->transform().position().y, y);
}

TEST_F(RigidBodies, NotANumberIsReportedAndNeverReachesTheSimulation) {
    CaptureSink capture;
    RigidBody* rb = body("crate", {0, 0, 0});
    SceneObject* wall = box("wall", {0, 0, 3});
    step();
    rb->set_velocity({std::nanf(""), 0, 0});
    wall->transform().set_position({std::nanf(""), 0, 0});
    step(2);
    EXPECT_EQ(capture.count(LogLevel::Error, "not a number"), 1);
    EXPECT_EQ(rb->velocity(), Vec3{});
    EXPECT_EQ(rb->transform().position(), Vec3{});
    RaycastHit hit;
    ASSERT_TRUE(world->raycast({0, 0, 1}, {0, 0, 1}, 5, hit));
    EXPECT_EQ(hit.object, wall) << "the wall stays where it last was";
}

// A ball dropped on a floor: one collision for each side, at the first touch only.
TEST_F(RigidBodies, ACollisionBeginsOnceAndNamesTheOtherCollider) {
    SceneObject* floor = box("floor", {0, 0, 0}, {10, 1, 10});
    SceneObject* ball = scene.create_object("ball");
    ball->transform().set_position({0, 2, 0});
    ball->add_component<ContactRecorder>();
    ball->add_component<SphereCollider>();
    RigidBody* rb = ball->add_component<RigidBody>();
    step(75);

    const auto& seen_by_ball = ball->get_component<ContactRecorder>()->collisions;
    ASSERT_EQ(seen_by_ball.size(), 1u) << "resting on the floor begins nothing more";
    const Collision& c = seen_by_ball[0];
    EXPECT_EQ(c.collider, floor->get_component<BoxCollider>());
    EXPECT_EQ(c.object, floor);
    EXPECT_EQ(c.rigid_body, nullptr);
    EXPECT_NEAR(c.point.y, 0.5f, 0.05f);
    EXPECT_TRUE(approx_equal(c.normal, Vec3::up(), 1e-3f)) << "from the floor towards the ball";
    EXPECT_LT(c.relative_velocity.y, -3) << "the ball was falling onto the floor";

    const auto& seen_by_floor = floor->get_component<ContactRecorder>()->collisions;
    ASSERT_EQ(seen_by_floor.size(), 1u);
    EXPECT_EQ(seen_by_floor[0].collider, ball->get_component<SphereCollider>());
    EXPECT_EQ(seen_by_floor[0].rigid_body, rb);
    EXPECT_TRUE(approx_equal(seen_by_floor[0].normal, -Vec3::up(), 1e-3f));
    EXPECT_NEAR(rb->transform().position().y, 1.0f, 0.02f) << "resting on top of the floor";
}

TEST_F(RigidBodies, TwoStaticCollidersNeverCollide) {
    box("wall", {0, 0, 0});
    box("pillar", {0.2f, 0, 0});
    step(5);
    EXPECT_TRUE(physics_trace().empty());
}

// A door leaf: a static collider that code slides. Closed, it blocks a body rolling at it;
// slid away, it lets the body through. Either way it got where it is by being moved.
struct LeafCase {
    const char* name;
    float from_x;
    float to_x;
    bool blocks;
};

class DoorLeaf : public RigidBodies, public ::testing::WithParamInterface<LeafCase> {};

TEST_P(DoorLeaf, FollowsItsTransformAndBlocksOnlyWhereItIs) {
    SceneObject* leaf = box("leaf", {GetParam().from_x, 0, 2}, {2, 2, 0.2f});
    RigidBody* rb = body("ball", {0, 0, 0});
    step();
    leaf->transform().set_position({GetParam().to_x, 0, 2});
    rb->set_velocity({0, 0, 3});
    step(75);
    if (GetParam().blocks)
        EXPECT_LT(rb->transform().position().z, 2);
    else
        EXPECT_GT(rb->transform().position().z, 3);
}

INSTANTIATE_TEST_SUITE_P(Physics, DoorLeaf,
                         ::testing::Values(LeafCase{"slid_shut", 3, 0, true}, LeafCase{"slid_open", 0, 3, false}),
                         CaseName());

TEST_F(RigidBodies, ALeafSlidingIntoABodyPushesItAlong) {
    SceneObject* leaf = box("leaf", {0, 0, 2}, {2, 2, 0.2f});
    RigidBody* rb = body("crate", {0, 0, 2.6f});
    step();
    for (int i = 1; i <= 50; ++i) {
        leaf->transform().set_position({0, 0, 2 + 0.04f * static_cast<float>(i)});  // 2 m/s
        step();
    }
    EXPECT_GT(rb->transform().position().z, 4.0f + 0.1f + 0.25f - 0.02f) << "in front of the leaf, not inside it";
}

}  // namespace
}  // namespace nw::test
