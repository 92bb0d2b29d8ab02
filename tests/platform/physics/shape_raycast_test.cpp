// Exact ray casts against collider shapes: where a ray first meets a shape and with which
// normal; rays that start inside, pass by, stop short or point away meet nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/physics/shape_raycast.h"
#include "support/case_name.h"

namespace nw::test {
namespace {

// Checks raycast_shape against distances and normals worked out by hand, with no scene or physics
// world involved. Small builders make the shapes, each case places one and aims a ray at it, and
// the single test body normalises the direction, casts, and compares. A case without an expected
// hit ends once the miss is confirmed.
ColliderShape box_shape(Vec3 half) { return {ShapeKind::Box, half, 0, 0, 1}; }
ColliderShape sphere_shape(float r) { return {ShapeKind::Sphere, {}, r, 0, 1}; }
// The height runs from tip to tip, rounded ends included: radius 0.5 and height 3 along axis 1
// reach y = 1.5, so a ray coming down from y = 6 travels 4.5.
ColliderShape capsule_shape(float r, float height, int axis) { return {ShapeKind::Capsule, {}, r, height, axis}; }

struct Expected {
    // Measured from the ray's origin to the surface along the unit direction.
    float distance;
    Vec3 normal;
};

struct RayCase {
    std::string name;
    PlacedShape shape;
    Vec3 origin;
    Vec3 direction;  // normalised by the test
    float max_distance;
    // Empty means the ray must meet nothing within max_distance.
    std::optional<Expected> hit;
};

class ShapeRaycast : public ::testing::TestWithParam<RayCase> {};

TEST_P(ShapeRaycast, MeetsTheSurfaceWhereGeometrySays) {
    const RayCase& c = GetParam();
    ShapeHit hit;
    const bool found = raycast_shape(c.shape, c.origin, c.direction.normalized(), c.max_distance, hit);
    // This must stop the test on a mismatch, since the lines below read the expected hit, which
    // may be empty.
    ASSERT_EQ(found, c.hit.has_value()) << c.name;
    if (!found) return;
    EXPECT_NEAR(hit.distance, c.hit->distance, 1e-4f) << c.name;
    EXPECT_TRUE(approx_equal(hit.normal, c.hit->normal, 1e-4f))
        << c.name << ": normal " << hit.normal.x << ", " << hit.normal.y << ", " << hit.normal.z;
}

const Quat quarter_y = Quat::from_euler({0, 45, 0});
// The half extents are 1, so the box spans -1 to 1 and is 2 wide. From x = -5 its face is 4 away,
// which a reach of 3.9 just misses.
const PlacedShape unit_box{box_shape({1, 1, 1}), {0, 0, 0}, Quat::identity()};

// Expected values follow from the dimensions. For the grazed sphere, an offset of 0.6 on radius 1
// leaves a depth of 0.8, so the distance is 4 - 0.8 = 3.2 and the normal (0.6, 0, -0.8). The
// turned box's ray is turned with it and starts 5 from the centre, so it meets the face squarely
// at 4. The last capsule's ray starts at y = 1.2, inside the rounded end between 1 and 1.5, which
// the straight part alone would not cover.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeRaycast,
    ::testing::Values(
        RayCase{"box face", unit_box, {-5, 0.5f, 0.2f}, {1, 0, 0}, 10, Expected{4, {-1, 0, 0}}},
        RayCase{"box from above", unit_box, {0.3f, 4, -0.3f}, {0, -1, 0}, 10, Expected{3, {0, 1, 0}}},
        RayCase{"box out of reach", unit_box, {-5, 0, 0}, {1, 0, 0}, 3.9f, std::nullopt},
        RayCase{"box passed by", unit_box, {-5, 1.1f, 0}, {1, 0, 0}, 10, std::nullopt},
        RayCase{"from inside a box", unit_box, {0.5f, 0, 0}, {1, 0, 0}, 10, std::nullopt},
        RayCase{"box behind the ray", unit_box, {5, 0, 0}, {1, 0, 0}, 10, std::nullopt},
        RayCase{"turned box face", {box_shape({1, 1, 1}), {10, 0, 0}, quarter_y},
                Vec3{10, 0, 0} - quarter_y * Vec3{5, 0, 0}, quarter_y * Vec3{1, 0, 0}, 20,
                Expected{4, quarter_y * Vec3{-1, 0, 0}}},
        RayCase{"moved box", {box_shape({0.5f, 2, 0.5f}), {3, 1, -2}, Quat::identity()}, {3, 1, 5}, {0, 0, -1}, 10,
                Expected{6.5f, {0, 0, 1}}},
        RayCase{"sphere", {sphere_shape(0.5f), {0, 0, 4}, Quat::identity()}, {0, 0, 0}, {0, 0, 1}, 10,
                Expected{3.5f, {0, 0, -1}}},
        RayCase{"sphere grazed off centre", {sphere_shape(1), {0, 0, 4}, Quat::identity()}, {0.6f, 0, 0}, {0, 0, 1},
                10, Expected{3.2f, {0.6f, 0, -0.8f}}},
        RayCase{"from inside a sphere", {sphere_shape(1), {0, 0, 0}, Quat::identity()}, {0.2f, 0, 0}, {1, 0, 0}, 10,
                std::nullopt},
        RayCase{"capsule side", {capsule_shape(0.5f, 3, 1), {0, 0, 0}, Quat::identity()}, {-4, 0.8f, 0}, {1, 0, 0},
                10, Expected{3.5f, {-1, 0, 0}}},
        RayCase{"capsule end cap", {capsule_shape(0.5f, 3, 1), {0, 0, 0}, Quat::identity()}, {0, 6, 0}, {0, -1, 0},
                10, Expected{4.5f, {0, 1, 0}}},
        RayCase{"lying capsule", {capsule_shape(0.25f, 4, 0), {0, 2, 0}, Quat::identity()}, {1, 5, 0}, {0, -1, 0},
                10, Expected{2.75f, {0, 1, 0}}},
        RayCase{"from inside a capsule", {capsule_shape(0.5f, 3, 1), {0, 0, 0}, Quat::identity()}, {0, 1.2f, 0},
                {0, 1, 0}, 10, std::nullopt}),
    WordsCaseName());

}  // namespace
}  // namespace nw::test
