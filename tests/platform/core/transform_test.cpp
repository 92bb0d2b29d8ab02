#include "platform/core/transform.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/log.h"

namespace nw {
namespace {

std::string str(Vec3 v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

::testing::AssertionResult near(Vec3 actual, Vec3 expected, float eps = 1e-4f) {
    if (approx_equal(actual, expected, eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << str(actual) << " is not " << str(expected);
}

::testing::AssertionResult same_rotation(Quat actual, Quat expected, float eps = 1e-5f) {
    if (approx_equal(actual, expected, eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fmt::format("({}, {}, {}, {}) is not the rotation ({}, {}, {}, {})",
                                                        actual.x, actual.y, actual.z, actual.w, expected.x,
                                                        expected.y, expected.z, expected.w);
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// root (moved, turned, scaled non-uniformly) > arm (turned, scaled) > hand.
class TransformChain : public ::testing::Test {
protected:
    void SetUp() override {
        root.set_local_position({1, 2, 3});
        root.set_local_euler_angles({0, 90, 0});
        root.set_local_scale({2, 1, 3});
        arm.set_parent_transform(&root);
        arm.set_local_position({0, 1, 1});
        arm.set_local_euler_angles({30, 0, 45});
        arm.set_local_scale({0.5f, 2, 1});
        hand.set_parent_transform(&arm);
        hand.set_local_position({1, 0, 2});
        hand.set_local_euler_angles({0, 0, 10});
    }
    Transform root, arm, hand;
};

TEST(TransformWorld, ChildFollowsScaledAndTurnedParent) {
    Transform parent, child;
    parent.set_local_position({1, 2, 3});
    parent.set_local_euler_angles({0, 90, 0});
    parent.set_local_scale({2, 2, 2});
    child.set_parent_transform(&parent);
    child.set_local_position({0, 0, 1});
    child.set_local_euler_angles({90, 0, 0});

    // One unit forward in the parent is two units along the parent's forward, which yaw 90
    // turned to world right.
    EXPECT_TRUE(near(child.position(), {3, 2, 3}));
    // The child pitches down inside a parent facing right: it looks down, its top faces right.
    EXPECT_TRUE(near(child.forward(), {0, -1, 0}));
    EXPECT_TRUE(near(child.up(), {1, 0, 0}));
    EXPECT_TRUE(same_rotation(child.rotation(), Quat::from_euler({0, 90, 0}) * Quat::from_euler({90, 0, 0})));
    EXPECT_TRUE(near(child.euler_angles(), {90, 90, 0}));
    EXPECT_TRUE(near(child.lossy_scale(), {2, 2, 2}));

    // Moving the parent carries the child; the child's local values stay.
    parent.set_local_position({0, 0, 0});
    EXPECT_TRUE(near(child.position(), {2, 0, 0}));
    EXPECT_EQ(child.local_position(), (Vec3{0, 0, 1}));
}

TEST(TransformWorld, NonUniformParentScaleStretchesAlongParentAxes) {
    Transform parent, child;
    parent.set_local_scale({2, 1, 1});
    child.set_parent_transform(&parent);
    child.set_local_position({1, 1, 1});
    child.set_local_euler_angles({0, 90, 0});
    EXPECT_TRUE(near(child.position(), {2, 1, 1}));
    // The child's x axis lies along the parent's -z and its z along the parent's x, so the
    // parent's stretch shows on the child's z.
    EXPECT_TRUE(near(child.lossy_scale(), {1, 1, 2}));

    Transform grandchild;
    grandchild.set_parent_transform(&child);
    grandchild.set_local_scale({3, 5, 7});
    EXPECT_TRUE(near(grandchild.lossy_scale(), {3, 5, 14}));
}

TEST_F(TransformChain, InverseTransformPointUndoesTransformPoint) {
    const std::vector<Vec3> points = {{0, 0, 0}, {1, 0, 0}, {0, -3, 2}, {10, 20, -30}, {0.25f, 0.5f, 0.75f}};
    const Mat4 to_world = hand.local_to_world_matrix();
    const Mat4 to_local = hand.world_to_local_matrix();
    for (Vec3 p : points) {
        const Vec3 world = hand.transform_point(p);
        EXPECT_TRUE(near(hand.inverse_transform_point(world), p)) << str(p);
        EXPECT_TRUE(near(to_world.transform_point(p), world)) << str(p);
        EXPECT_TRUE(near(to_local.transform_point(world), p)) << str(p);
        // Directions turn but keep their length.
        const Vec3 d = hand.transform_direction(p);
        EXPECT_NEAR(d.length(), p.length(), 1e-4f);
        EXPECT_TRUE(near(hand.inverse_transform_direction(d), p)) << str(p);
    }
    EXPECT_TRUE(near(hand.position(), to_world.translation()));
    EXPECT_TRUE(approx_equal(to_world * to_local, Mat4::identity(), 1e-5f));
}

TEST_F(TransformChain, SetWorldValuesOnAChildKeepsThem) {
    const Vec3 target{-4, 7, 0.5f};
    const Quat turn = Quat::from_euler({15, 250, 5});
    hand.set_position(target);
    hand.set_rotation(turn);
    EXPECT_TRUE(near(hand.position(), target));
    EXPECT_TRUE(same_rotation(hand.rotation(), turn));
    EXPECT_TRUE(near(hand.forward(), turn * Vec3::forward()));
    // The parents did not move.
    EXPECT_EQ(arm.local_position(), (Vec3{0, 1, 1}));
    EXPECT_EQ(root.local_position(), (Vec3{1, 2, 3}));

    hand.set_euler_angles({0, 45, 0});
    EXPECT_TRUE(near(hand.euler_angles(), {0, 45, 0}));
    EXPECT_TRUE(near(hand.forward(), Vec3{1, 0, 1}.normalized()));
}

TEST_F(TransformChain, ReparentKeepsWorldOnlyWhenAsked) {
    Transform other;
    other.set_local_position({-2, 0, 5});
    other.set_local_euler_angles({0, 0, 60});
    other.set_local_scale({3, 3, 3});

    const Vec3 world_position = hand.position();
    const Quat world_rotation = hand.rotation();
    hand.set_parent(&other, true);
    EXPECT_EQ(hand.parent(), &other);
    EXPECT_TRUE(near(hand.position(), world_position));
    EXPECT_TRUE(same_rotation(hand.rotation(), world_rotation));

    hand.set_parent(nullptr, true);
    EXPECT_TRUE(near(hand.local_position(), world_position));
    EXPECT_TRUE(same_rotation(hand.local_rotation(), world_rotation));

    // Without keep_world the local values stay and the world values follow the new parent.
    const Vec3 local = hand.local_position();
    hand.set_parent(&other, false);
    EXPECT_EQ(hand.local_position(), local);
    EXPECT_TRUE(near(hand.position(), other.transform_point(local)));
}

TEST_F(TransformChain, ParentingIntoOwnSubtreeIsRefused) {
    CaptureSink capture;
    root.set_parent(&hand, true);
    EXPECT_EQ(root.parent(), nullptr);
    hand.set_parent_transform(&hand);
    EXPECT_EQ(hand.parent(), &arm);
    EXPECT_EQ(capture.count(LogLevel::Error, "descendants"), 2);
}

TEST(TransformZeroScale, NoNanReachesPositionsPointsOrInverses) {
    const std::vector<Vec3> scales = {{0, 1, 1}, {1, 0, 1}, {2, 2, 0}, {0, 0, 0}};
    for (Vec3 s : scales) {
        Transform parent, child;
        parent.set_local_position({1, 2, 3});
        parent.set_local_euler_angles({10, 20, 30});
        parent.set_local_scale(s);
        child.set_parent_transform(&parent);
        child.set_local_position({4, 5, 6});

        EXPECT_TRUE(finite(child.position())) << str(s);
        EXPECT_TRUE(finite(child.transform_point({1, 1, 1}))) << str(s);
        EXPECT_TRUE(finite(child.inverse_transform_point({7, 8, 9}))) << str(s);
        EXPECT_TRUE(finite(child.lossy_scale())) << str(s);
        for (float v : child.world_to_local_matrix().m) EXPECT_TRUE(std::isfinite(v)) << str(s);

        // A world point set on the child lands on the flattened parent; the collapsed local
        // axis reads as 0.
        child.set_position({-3, 0, 9});
        EXPECT_TRUE(finite(child.local_position())) << str(s);
        EXPECT_TRUE(finite(child.position())) << str(s);
        if (s.x == 0) { EXPECT_EQ(child.local_position().x, 0.0f); }
        if (s.y == 0) { EXPECT_EQ(child.local_position().y, 0.0f); }
        if (s.z == 0) { EXPECT_EQ(child.local_position().z, 0.0f); }
    }

    // On the surviving axes the inverse still undoes the forward mapping.
    Transform flat;
    flat.set_local_position({1, 0, 0});
    flat.set_local_scale({0, 2, 1});
    EXPECT_TRUE(near(flat.inverse_transform_point(flat.transform_point({5, 3, -2})), {0, 3, -2}));
}

TEST(TransformMotion, TranslateAndRotateInOwnOrWorldAxes) {
    Transform t;
    t.set_local_euler_angles({0, 90, 0});  // facing world right
    t.translate({0, 0, 2});                // own forward
    EXPECT_TRUE(near(t.position(), {2, 0, 0}));
    t.translate({0, 0, 2}, true);          // world forward
    EXPECT_TRUE(near(t.position(), {2, 0, 2}));

    // Pitching about its own right (world -z) looks down; about world x it rolls instead.
    Transform own, world;
    own.set_local_euler_angles({0, 90, 0});
    world.set_local_euler_angles({0, 90, 0});
    own.rotate({90, 0, 0});
    world.rotate({90, 0, 0}, true);
    EXPECT_TRUE(near(own.forward(), {0, -1, 0}));
    EXPECT_TRUE(near(world.forward(), {1, 0, 0}));
    EXPECT_TRUE(near(world.up(), {0, 0, 1}));

    // Under a turned, scaled parent: own-axis translation moves world units along the child's
    // own axes, and a world-axis turn is about world x, not the parent's x.
    Transform parent, child;
    parent.set_local_euler_angles({0, 90, 0});
    parent.set_local_scale({4, 4, 4});
    child.set_parent_transform(&parent);
    child.translate({1, 0, 0});
    EXPECT_TRUE(near(child.position(), {0, 0, -1}));
    child.rotate({90, 0, 0}, true);
    EXPECT_TRUE(near(child.forward(), {1, 0, 0}));
    EXPECT_TRUE(near(child.up(), {0, 0, 1}));
}

TEST(TransformMotion, LookAtFacesTheTarget) {
    Transform parent, eye;
    parent.set_local_euler_angles({0, 0, 40});
    parent.set_local_scale({2, 2, 2});
    eye.set_parent_transform(&parent);
    eye.set_position({0, 1, 0});
    eye.look_at({3, 1, 4});
    EXPECT_TRUE(near(eye.forward(), {0.6f, 0, 0.8f}));
    EXPECT_NEAR(eye.right().y, 0.0f, 1e-5f);
    EXPECT_GT(eye.up().y, 0.0f);

    const Quat before = eye.rotation();
    eye.look_at(eye.position());
    EXPECT_TRUE(same_rotation(eye.rotation(), before));
}

TEST(TransformVersion, CountsRealChangesOfLocalValuesAndParent) {
    Transform parent, t;
    std::uint32_t seen = t.version();
    auto moved = [&] {
        const bool changed = t.version() != seen;
        seen = t.version();
        return changed;
    };
    t.set_local_position({1, 0, 0});
    EXPECT_TRUE(moved());
    t.set_local_position({1, 0, 0});
    EXPECT_FALSE(moved());
    t.set_local_euler_angles({0, 10, 0});
    EXPECT_TRUE(moved());
    t.set_local_euler_angles({0, 10, 0});
    EXPECT_FALSE(moved());
    t.set_local_scale({1, 2, 1});
    EXPECT_TRUE(moved());
    t.set_position({5, 5, 5});
    EXPECT_TRUE(moved());
    t.translate({0, 0, 1});
    EXPECT_TRUE(moved());
    t.rotate({0, 5, 0});
    EXPECT_TRUE(moved());
    t.set_parent(&parent, false);
    EXPECT_TRUE(moved());
    // A moved parent shows in the parent's own count.
    const std::uint32_t parent_seen = parent.version();
    parent.set_local_position({0, 3, 0});
    EXPECT_FALSE(moved());
    EXPECT_NE(parent.version(), parent_seen);
}

}  // namespace
}  // namespace nw
