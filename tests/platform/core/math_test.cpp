/*
 * Checks the math library's conventions and edge cases against results worked out by hand. The
 * helpers at the top compare within a tolerance and treat rotations and angles by meaning instead
 * of by raw numbers. Handedness and the single-axis turns come first, because the later quaternion
 * tests take their expected values from `from_euler`; the matrix tests in turn are compared with
 * the quaternion results. Exact equality appears where a function must hand back its target or a
 * fixed value, and a tolerance where rounding is expected.
 */
#include "platform/core/math.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace nw {
namespace {

std::string str(Vec3 v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
std::string str(Quat q) { return fmt::format("({}, {}, {}, {})", q.x, q.y, q.z, q.w); }

::testing::AssertionResult near(Vec3 actual, Vec3 expected, float eps = 1e-5f) {
    if (approx_equal(actual, expected, eps)) return ::testing::AssertionSuccess();
    // Returning an AssertionResult instead of a bool lets EXPECT_TRUE print both vectors when the
    // check fails.
    return ::testing::AssertionFailure() << str(actual) << " is not " << str(expected);
}

::testing::AssertionResult same_rotation(Quat actual, Quat expected, float eps = 1e-5f) {
    // Accepts a quaternion and its negation as equal, since `approx_equal` treats them as one
    // rotation.
    if (approx_equal(actual, expected, eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << str(actual) << " is not the rotation " << str(expected);
}

// Equal as angles, so 0 and 359.9999 match.
::testing::AssertionResult same_angles(Vec3 actual, Vec3 expected, float eps = 1e-3f) {
    // Compares axis by axis, so two different triples for one rotation do not match: (120, 0, 0)
    // and (60, 180, 180) fail here but pass `same_rotation`.
    if (std::fabs(delta_angle(actual.x, expected.x)) <= eps && std::fabs(delta_angle(actual.y, expected.y)) <= eps &&
        std::fabs(delta_angle(actual.z, expected.z)) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "angles " << str(actual) << " are not " << str(expected);
}

// Half-open on purpose: 0 passes and 360 fails. A NaN component fails too, because its comparisons
// are false.
bool in_0_360(Vec3 e) { return e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360; }

constexpr Vec3 forward = Vec3::forward(), up = Vec3::up(), right = Vec3::right();

// Swapping the operands flips the sign, so the last check catches a cross product with reversed
// operands.
TEST(MathConventions, CrossProductIsLeftHanded) {
    EXPECT_EQ(cross(right, up), forward);
    EXPECT_EQ(cross(up, forward), right);
    EXPECT_EQ(cross(forward, right), up);
    EXPECT_EQ(cross(up, right), -forward);
}

TEST(MathConventions, SingleAxisTurnsMoveTheAxesAsTheGameExpects) {
    struct Case {
        Vec3 euler;
        Vec3 input;
        Vec3 expected;
        const char* why;
    };
    const std::vector<Case> cases = {
        {{0, 90, 0}, forward, right, "yaw +90 turns the view to the right"},
        {{0, 90, 0}, right, -forward, "yaw +90: what was right is now behind"},
        {{0, 90, 0}, up, up, "yaw turns about up"},
        {{90, 0, 0}, forward, -up, "pitch +90 looks down"},
        {{90, 0, 0}, up, forward, "pitching down tips the top of the head forward"},
        {{90, 0, 0}, right, right, "pitch turns about right"},
        {{0, 0, 90}, right, up, "roll +90 lifts the right side up"},
        {{0, 0, 90}, up, -right, "roll +90 tips the top of the head to the left"},
        {{0, 0, 90}, forward, forward, "roll turns about forward"},
        {{0, -90, 0}, forward, -right, "negative yaw turns left"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(near(Quat::from_euler(c.euler) * c.input, c.expected)) << c.why;
        // The same single turn through from_axis_angle about the matching world axis.
        const Vec3 axis = c.euler.x != 0 ? right : (c.euler.y != 0 ? up : forward);
        // The sum is the turn itself only because a row has one nonzero angle: {0, -90, 0} picks
        // the up axis and -90 degrees. A row with two nonzero angles would need another way to get
        // its axis and angle.
        const float degrees = c.euler.x + c.euler.y + c.euler.z;
        EXPECT_TRUE(near(Quat::from_axis_angle(axis, degrees) * c.input, c.expected)) << c.why;
    }
}

TEST(MathConventions, EulerAnglesApplyZThenXThenY) {
    // (90, 90, 90): roll first takes right to up, pitch then takes up to forward, yaw then
    // takes forward to right. Any other order sends right elsewhere (y-x-z gives left).
    const Quat q = Quat::from_euler({90, 90, 90});
    // These three checks trace one basis vector each through all three turns, which fixes the
    // whole rotation.
    EXPECT_TRUE(near(q * right, right));
    EXPECT_TRUE(near(q * up, forward));    // z: up -> left; x: left stays; y: left -> forward
    EXPECT_TRUE(near(q * forward, -up));   // z: stays; x: forward -> down; y: down stays
}

TEST(MathQuat, EulerRoundTripReturnsTheSameAnglesWithin0To360) {
    // Every pitch here lies in 0..90 or 270..360, the range that `to_euler` gives back unchanged.
    // A pitch such as 120 would return as a different triple and belongs in the next test.
    const std::vector<Vec3> angles = {
        {0, 0, 0},    {10, 20, 30},  {45, 270, 135}, {300, 10, 350}, {89, 179, 1},
        {271, 359, 180}, {0, 180, 0}, {30, 0, 200},  {0.5f, 0.25f, 359.5f},
    };
    for (Vec3 e : angles) {
        const Vec3 back = Quat::from_euler(e).to_euler();
        EXPECT_TRUE(same_angles(back, e));
        EXPECT_TRUE(in_0_360(back)) << str(back);
    }
}

TEST(MathQuat, EulerOutsideTheUsualRangesComesBackAsTheSameRotation) {
    struct Case {
        Vec3 in;
        Vec3 out;
    };
    const std::vector<Case> cases = {
        {{-30, -45, -60}, {330, 315, 300}},  // negative angles wrap into 0..360
        {{120, 0, 0}, {60, 180, 180}},       // pitch past straight down flips yaw and roll
        {{90, 30, 20}, {90, 10, 0}},         // straight down: yaw and roll share an axis, yaw - roll
        {{270, 30, 20}, {270, 50, 0}},       // straight up: yaw + roll
        {{400, 720, -360}, {40, 0, 0}},
    };
    for (const Case& c : cases) {
        // The angles are checked against the one triple `to_euler` should choose, then turned back
        // into a rotation to show that it still means the input. For {90, 30, 20} the yaw becomes
        // 30 - 20 = 10 with roll 0; for {270, 30, 20} it becomes 30 + 20 = 50.
        const Vec3 back = Quat::from_euler(c.in).to_euler();
        EXPECT_TRUE(same_angles(back, c.out)) << "from " << str(c.in);
        EXPECT_TRUE(in_0_360(back)) << str(back);
        EXPECT_TRUE(same_rotation(Quat::from_euler(back), Quat::from_euler(c.in), 1e-4f));
    }
}

TEST(MathQuat, LookRotationPointsForwardAndKeepsUpUpright) {
    struct Case {
        Vec3 look;
        Vec3 up_hint;
        Quat expected;
    };
    // The look vector need not have unit length, as `right * 5` and `up * 2` show. When it is
    // parallel to the up hint, the hint cannot settle the roll, and the expected result has yaw
    // and roll 0. A zero look has no direction and gives the identity.
    const std::vector<Case> cases = {
        {forward, up, Quat::identity()},
        {right * 5, up, Quat::from_euler({0, 90, 0})},
        {-forward, up, Quat::from_euler({0, 180, 0})},
        {{0, -1, 1}, up, Quat::from_euler({45, 0, 0})},
        {forward, right, Quat::from_euler({0, 0, -90})},   // head tipped so up points right
        {-up, up, Quat::from_euler({90, 0, 0})},           // straight down, up hint useless
        {up * 2, up, Quat::from_euler({-90, 0, 0})},       // straight up
        {Vec3::zero(), up, Quat::identity()},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(same_rotation(Quat::look_rotation(c.look, c.up_hint), c.expected)) << str(c.look);

    // A slanted look: forward lands on the direction, right stays level, up stays above.
    const Vec3 dir = Vec3{1, 2, -3}.normalized();
    const Quat q = Quat::look_rotation(dir);
    EXPECT_TRUE(near(q * forward, dir));
    // Right is perpendicular to both the look direction and world up, so its height is zero
    // however steep the look is.
    EXPECT_NEAR((q * right).y, 0.0f, 1e-6f);
    EXPECT_GT((q * up).y, 0.0f);
}

TEST(MathQuat, InverseUndoesAndProductAppliesRightFactorFirst) {
    const Quat a = Quat::from_euler({10, 70, -20});
    const Quat b = Quat::from_axis_angle({1, 1, 0}, 33);
    const Vec3 v{0.3f, -2, 5};
    EXPECT_TRUE(near(a.inverse() * (a * v), v));
    // The right factor acts first, so `a * b` turns v by b and then by a. Swapping the factors
    // gives a different result for these two rotations.
    EXPECT_TRUE(near((a * b) * v, a * (b * v)));
    // A zero quaternion has no length to divide by; normalizing it must give the identity, not
    // NaN.
    EXPECT_TRUE(same_rotation(Quat{0, 0, 0, 0}.normalized(), Quat::identity()));
}

// Both signs of a quaternion turn vectors alike, so the angle must ignore the sign. The last check
// needs more than an arccosine of the dot product: for 0.01 degrees the cosine of the half angle
// is about 1 - 4e-9, which rounds to 1 in float and would give 0.
TEST(MathQuat, AngleBetweenTreatsNegatedQuaternionAsTheSame) {
    const Quat yaw90 = Quat::from_euler({0, 90, 0});
    EXPECT_NEAR(angle_between(Quat::identity(), yaw90), 90.0f, 1e-4f);
    EXPECT_NEAR(angle_between(yaw90, Quat::from_euler({0, 270, 0})), 180.0f, 1e-3f);
    const Quat negated{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w};
    EXPECT_NEAR(angle_between(yaw90, negated), 0.0f, 1e-4f);
    EXPECT_TRUE(approx_equal(yaw90, negated));
    // One degree of difference must still count as different at the default tolerance.
    EXPECT_FALSE(approx_equal(yaw90, Quat::from_euler({0, 91, 0})));
    // Small angles stay accurate.
    EXPECT_NEAR(angle_between(Quat::identity(), Quat::from_euler({0.01f, 0, 0})), 0.01f, 1e-4f);
}

TEST(MathQuat, SlerpHitsBothEndsAndTakesTheShortArc) {
    const Quat a = Quat::from_euler({0, 10, 0});
    const Quat b = Quat::from_euler({0, 110, 0});
    EXPECT_TRUE(same_rotation(slerp(a, b, 0), a));
    EXPECT_TRUE(same_rotation(slerp(a, b, 1), b));
    EXPECT_TRUE(same_rotation(slerp(a, b, 0.5f), Quat::from_euler({0, 60, 0})));
    EXPECT_TRUE(same_rotation(slerp(a, b, 0.25f), Quat::from_euler({0, 35, 0})));
    EXPECT_TRUE(same_rotation(slerp(a, b, 7), b));    // t clamps
    EXPECT_TRUE(same_rotation(slerp(a, b, -1), a));
    // The negated end has a negative dot product with a. Without a sign flip the blend would go
    // the long way, 260 degrees backwards from yaw 10, and its midpoint would be yaw 240 instead
    // of 60.
    const Quat b_negated{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(same_rotation(slerp(a, b_negated, 0.5f), Quat::from_euler({0, 60, 0})));
    // From yaw 350 to yaw 10 the short way passes yaw 0, not 180.
    const Quat yaw350 = Quat::from_euler({0, 350, 0});
    EXPECT_TRUE(same_rotation(slerp(yaw350, Quat::from_euler({0, 10, 0}), 0.5f), Quat::identity()));
    // Nearly equal rotations still blend smoothly.
    const Quat tiny = Quat::from_euler({0, 0.02f, 0});
    // The usual slerp weights divide by the sine of the angle between the quaternions. Here that
    // angle is 0.01 degrees, whose cosine rounds to 1 in float, so an angle taken from it would be
    // 0 and the weights 0/0.
    EXPECT_TRUE(same_rotation(slerp(Quat::identity(), tiny, 0.5f), Quat::from_euler({0, 0.01f, 0})));
}

TEST(MathQuat, RotateTowardsStepsByTheLimitAndLandsExactly) {
    const Quat from = Quat::identity();
    const Quat to = Quat::from_euler({0, 90, 0});
    EXPECT_TRUE(same_rotation(rotate_towards(from, to, 30), Quat::from_euler({0, 30, 0})));
    // Exact equality: once the remaining angle is within the limit, the target itself is returned,
    // not a blend close to it. A negative limit leaves the start unchanged.
    EXPECT_EQ(rotate_towards(from, to, 90), to);
    EXPECT_EQ(rotate_towards(from, to, 500), to);
    EXPECT_EQ(rotate_towards(from, to, -10), from);
    Quat q = from;
    int steps = 0;
    // The loop relies on that exact landing to end; the cap of 10 steps makes a near miss fail the
    // count below instead of hanging.
    while (!(q == to) && steps < 10) {
        q = rotate_towards(q, to, 40);
        ++steps;
    }
    EXPECT_EQ(steps, 3);  // 40 + 40 + 10
}

TEST(MathFloat, AngleAndRangeHelpers) {
    struct Case {
        float current, target, delta;
    };
    // Results lie above -180 and up to 180, so a half turn is +180 whichever way it is given. From
    // 10 to 350 the raw difference 340 wraps to -20.
    const std::vector<Case> deltas = {
        {10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, -180, 180}, {720, 45, 45}, {-90, 90, 180}, {5, 5, 0},
    };
    for (const Case& c : deltas)
        EXPECT_FLOAT_EQ(delta_angle(c.current, c.target), c.delta) << c.current << " -> " << c.target;

    // Unlike `fmod`, which keeps the sign of -1, the result wraps up into the range.
    EXPECT_FLOAT_EQ(repeat(-1, 360), 359);
    EXPECT_FLOAT_EQ(repeat(720, 360), 0);
    EXPECT_FLOAT_EQ(repeat(5.5f, 2), 1.5f);
    const float tiny_below_zero = repeat(-1e-6f, 360);  // 360 - 1e-6 rounds to 360 in float
    EXPECT_GE(tiny_below_zero, 0.0f);
    EXPECT_LT(tiny_below_zero, 360.0f);

    EXPECT_FLOAT_EQ(move_towards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(move_towards(10, 0, 3), 7);
    // Only 0.5 is left and the step is 3, so the value stops at the target instead of passing it.
    EXPECT_EQ(move_towards(9.5f, 10, 3), 10.0f);
    EXPECT_FLOAT_EQ(lerp(2, 4, 0.25f), 2.5f);
    // `lerp` holds t at 1 and stops at 4; the unclamped form goes on to 2 + 2 * 3 = 8.
    EXPECT_FLOAT_EQ(lerp(2, 4, 3), 4);
    EXPECT_FLOAT_EQ(lerp_unclamped(2, 4, 3), 8);
    EXPECT_FLOAT_EQ(clamp(-3, 0, 1), 0);
    EXPECT_FLOAT_EQ(deg_to_rad(180), pi);
}

TEST(MathVec3, NormalizeMoveAndDistance) {
    EXPECT_EQ(Vec3::zero().normalized(), Vec3::zero());
    EXPECT_TRUE(near(Vec3{3, 0, 4}.normalized(), {0.6f, 0, 0.8f}));
    EXPECT_FLOAT_EQ(distance({1, 2, 3}, {1, 2, -1}), 4);
    EXPECT_TRUE(near(move_towards({0, 0, 0}, {0, 0, 10}, 4), {0, 0, 4}));
    EXPECT_EQ(move_towards({0, 0, 9}, {0, 0, 10}, 4), (Vec3{0, 0, 10}));
    // With no distance left, dividing by the length would give 0/0, so the target must come back
    // directly.
    EXPECT_EQ(move_towards({1, 1, 1}, {1, 1, 1}, 0), (Vec3{1, 1, 1}));
    EXPECT_TRUE(near(lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 0.5f), {1, 2, 3}));
    EXPECT_TRUE(approx_equal(Vec3{1, 2, 3}, Vec3{1, 2, 3.000001f}));
    // `==` on vectors is exact, so a difference of about 1e-6 that `approx_equal` accepts still
    // makes them unequal.
    EXPECT_NE((Vec3{1, 2, 3}), (Vec3{1, 2, 3.000001f}));
}

TEST(MathMat4, TrsIsColumnMajorAndMatchesScaleRotateTranslate) {
    const Vec3 t{1, 2, 3};
    const Quat r = Quat::from_euler({20, 45, 10});
    const Vec3 s{2, -1, 0.5f};
    const Mat4 m = Mat4::trs(t, r, s);
    EXPECT_EQ(m.m[12], 1.0f);
    EXPECT_EQ(m.m[13], 2.0f);
    EXPECT_EQ(m.m[14], 3.0f);
    EXPECT_EQ(m.m[15], 1.0f);
    // `at` takes row, then column: row 0 of column 3 is element 0 + 4 * 3 = 12, the x translation.
    EXPECT_EQ(m.at(0, 3), 1.0f);
    const Vec3 p{0.5f, -4, 7};
    // Scale comes first, then rotation, then translation: p scales to (1, 4, 3.5) before it is
    // turned. A vector takes the same path without the translation.
    EXPECT_TRUE(near(m.transform_point(p), t + r * scale(p, s)));
    EXPECT_TRUE(near(m.transform_vector(p), r * scale(p, s)));

    const Mat4 other = Mat4::trs({-3, 0, 1}, Quat::from_euler({0, 0, 80}), {1, 3, 1});
    EXPECT_TRUE(near((other * m).transform_point(p), other.transform_point(m.transform_point(p)), 1e-4f));
}

TEST(MathMat4, InverseTrsUndoesTrsAndGuardsZeroScale) {
    struct Case {
        Vec3 t;
        Vec3 euler;
        Vec3 s;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{1, 2, 3}, {30, 60, 90}, {2, 2, 2}},
        {{-5, 0, 9}, {10, 200, 300}, {0.5f, 3, -2}},
    };
    for (const Case& c : cases) {
        const Mat4 m = Mat4::trs(c.t, Quat::from_euler(c.euler), c.s);
        // Both orders are checked with uneven and negative scale. The inverse has to undo the
        // rotation before the scale, so with uneven scale it cannot in general be built by another
        // `trs` call.
        EXPECT_TRUE(approx_equal(m * m.inverse_trs(), Mat4::identity(), 1e-5f)) << str(c.s);
        EXPECT_TRUE(approx_equal(m.inverse_trs() * m, Mat4::identity(), 1e-5f)) << str(c.s);
    }

    // Scale (0, 2, 1): the x axis collapses, so going back maps x to 0 and the rest still works.
    const Mat4 flat = Mat4::trs({1, 0, 0}, Quat::from_euler({0, 90, 0}), {0, 2, 1});
    const Mat4 inv = flat.inverse_trs();
    for (float v : inv.m) EXPECT_TRUE(std::isfinite(v));
    const Vec3 local{5, 3, -2};
    // Traced through: (5, 3, -2) scales to (0, 6, -2), yaw 90 turns that to (-2, 6, 0), and the
    // translation gives (-1, 6, 0). Going back restores 3 and -2, but the 5 was lost when x was
    // multiplied by 0.
    EXPECT_TRUE(near(inv.transform_point(flat.transform_point(local)), {0, 3, -2}));
    for (float v : Mat4::trs({1, 1, 1}, Quat::identity(), {0, 0, 0}).inverse_trs().m) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
}  // namespace nw
