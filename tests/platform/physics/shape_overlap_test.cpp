// Exact overlap of collider shapes: each case places two shapes so that they stand a given gap
// apart along the direction where they are closest; 1 cm apart they do not overlap, 1 cm into
// each other they do, whichever shape is asked first.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/physics/shape_overlap.h"
#include "support/case_name.h"

namespace nw::test {
namespace {

ColliderShape box_shape(Vec3 half) { return {ShapeKind::Box, half, 0, 0, 1}; }
ColliderShape sphere_shape(float r) { return {ShapeKind::Sphere, {}, r, 0, 1}; }
ColliderShape capsule_shape(float r, float height, int axis) { return {ShapeKind::Capsule, {}, r, height, axis}; }

const float root2 = std::sqrt(2.0f);
const Quat quarter_y = Quat::from_euler({0, 45, 0});
const Quat quarter_z = Quat::from_euler({0, 0, 45});
const Vec3 unit_half{1, 1, 1};

struct Case {
    std::string name;
    PlacedShape a;
    ColliderShape b_shape;
    Quat b_rotation;
    Vec3 contact;    // where b's centre is when the two just touch
    Vec3 direction;  // unit: moving b along it opens the gap
};

class ShapeOverlap : public ::testing::TestWithParam<Case> {};

TEST_P(ShapeOverlap, OneCentimetreApartIsNotAnOverlapAndOneCentimetreInIs) {
    const Case& c = GetParam();
    for (float gap : {0.01f, -0.01f}) {
        const PlacedShape b{c.b_shape, c.contact + c.direction * gap, c.b_rotation};
        const bool expected = gap < 0;
        EXPECT_EQ(shapes_overlap(c.a, b), expected) << c.name << ", gap " << gap;
        EXPECT_EQ(shapes_overlap(b, c.a), expected) << c.name << " asked the other way, gap " << gap;
    }
}

const Vec3 diagonal = Vec3{1, 1, 1}.normalized();
const Vec3 diagonal_xy = Vec3{1, 1, 0}.normalized();

INSTANTIATE_TEST_SUITE_P(
    Pairs, ShapeOverlap,
    ::testing::Values(
        Case{"spheres", {sphere_shape(0.5f), {}, Quat::identity()}, sphere_shape(0.25f), Quat::identity(),
             diagonal_xy * 0.75f, diagonal_xy},
        Case{"sphere on a box face", {box_shape(unit_half), {}, Quat::identity()}, sphere_shape(0.25f),
             Quat::identity(), {1.25f, 0.3f, -0.2f}, {1, 0, 0}},
        // Their bounding boxes overlap well before the shapes do.
        Case{"sphere off a box corner", {box_shape(unit_half), {}, Quat::identity()}, sphere_shape(0.25f),
             Quat::identity(), Vec3{1, 1, 1} + diagonal * 0.25f, diagonal},
        Case{"sphere at a turned box's edge", {box_shape(unit_half), {}, quarter_y}, sphere_shape(0.25f),
             Quat::identity(), {root2 + 0.25f, 0, 0}, {1, 0, 0}},
        Case{"capsule along a box edge", {box_shape(unit_half), {}, Quat::identity()}, capsule_shape(0.4f, 1.8f, 2),
             Quat::identity(), Vec3{1, 1, 0} + diagonal_xy * 0.4f, diagonal_xy},
        // Both ends are far off the box: only the middle of the capsule comes close.
        Case{"long capsule over a box top", {box_shape(unit_half), {}, Quat::identity()}, capsule_shape(0.4f, 5, 0),
             Quat::identity(), {0.2f, 1.4f, 0.1f}, {0, 1, 0}},
        Case{"crossed capsules", {capsule_shape(0.3f, 3, 0), {}, Quat::identity()}, capsule_shape(0.2f, 3, 2),
             Quat::identity(), {0.4f, 0.5f, 0.3f}, {0, 1, 0}},
        Case{"sphere off a turned capsule's end", {capsule_shape(0.3f, 2, 1), {}, quarter_z}, sphere_shape(0.2f),
             Quat::identity(), quarter_z * Vec3{0, 0.7f + 0.5f, 0}, quarter_z * Vec3{0, 1, 0}},
        Case{"box face to a turned box's edge", {box_shape(unit_half), {}, Quat::identity()}, box_shape(unit_half),
             quarter_y, {1 + root2, 0.5f, 0}, {1, 0, 0}},
        // Neither box's faces separate them: only the axis across both edges does.
        Case{"crossed box edges", {box_shape(unit_half), {}, quarter_z}, box_shape(unit_half),
             Quat::from_euler({45, 0, 0}) * Quat::from_euler({0, 45, 0}), {2 * root2, 0, 0}, {1, 0, 0}},
        Case{"sphere over a flat plate", {box_shape({2, 0, 2}), {}, Quat::identity()}, sphere_shape(0.25f),
             Quat::identity(), {0.5f, 0.25f, 0.5f}, {0, 1, 0}}),
    WordsCaseName());

}  // namespace
}  // namespace nw::test
