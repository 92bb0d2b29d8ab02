#pragma once
// Vectors, rotations and matrices for the scene.
//
// Axes: x right, y up, z forward, left-handed (cross(right, up) == forward). A positive angle
// about an axis turns clockwise seen from the +axis end looking back at the origin: yaw +90
// (about y) turns forward into right, pitch +90 (about x) turns forward into down, roll +90
// (about z) turns right into up. Angles are in degrees. Euler angles (x, y, z) apply z first,
// then x, then y, all about world axes: from_euler(e) == qy * qx * qz.

#include <cmath>
#include <numbers>

namespace nw {

inline constexpr float pi = std::numbers::pi_v<float>;

constexpr float deg_to_rad(float degrees) { return degrees * (pi / 180.0f); }
constexpr float rad_to_deg(float radians) { return radians * (180.0f / pi); }

constexpr float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
// t is clamped to 0..1.
constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
constexpr float lerp_unclamped(float a, float b, float t) { return a + (b - a) * t; }
// Steps from current towards target by at most max_delta, landing exactly on target.
constexpr float move_towards(float current, float target, float max_delta) {
    const float d = target - current;
    if ((d < 0 ? -d : d) <= max_delta) return target;
    return current + (d < 0 ? -max_delta : max_delta);
}
// Wraps t into [0, length); length must be positive.
inline float repeat(float t, float length) {
    const float r = t - std::floor(t / length) * length;
    return (r >= length || r < 0) ? 0.0f : r;  // float rounding can land on length itself
}
// The shortest signed turn from current to target, in (-180, 180].
inline float delta_angle(float current, float target) {
    const float d = repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}
inline bool approx_equal(float a, float b, float eps = 1e-5f) { return std::fabs(a - b) <= eps; }

struct Vec2 {
    float x = 0, y = 0;

    static constexpr Vec2 zero() { return {0, 0}; }
    static constexpr Vec2 one() { return {1, 1}; }

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    constexpr Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    constexpr Vec2& operator*=(float s) { return *this = *this * s; }
    constexpr Vec2& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float sqr_length() const { return x * x + y * y; }
    float length() const { return std::sqrt(sqr_length()); }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline bool approx_equal(Vec2 a, Vec2 b, float eps = 1e-5f) {
    return approx_equal(a.x, b.x, eps) && approx_equal(a.y, b.y, eps);
}

struct Vec3 {
    float x = 0, y = 0, z = 0;

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr Vec3& operator/=(float s) { return *this = *this / s; }
    // Exact, component by component; see approx_equal for tolerant comparison.
    constexpr bool operator==(const Vec3&) const = default;

    constexpr float sqr_length() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(sqr_length()); }
    // Unit length; the zero vector stays zero.
    Vec3 normalized() const {
        const float len = length();
        return len > 0 ? *this / len : Vec3{};
    }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// cross(right, up) == forward.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Component-wise product.
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
// t is clamped to 0..1.
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }
constexpr Vec3 lerp_unclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// Steps from current towards target by at most max_distance, landing exactly on target.
inline Vec3 move_towards(Vec3 current, Vec3 target, float max_distance) {
    const Vec3 d = target - current;
    const float len = d.length();
    if (len <= max_distance || len == 0) return target;
    return current + d * (max_distance / len);
}
inline bool approx_equal(Vec3 a, Vec3 b, float eps = 1e-5f) {
    return approx_equal(a.x, b.x, eps) && approx_equal(a.y, b.y, eps) && approx_equal(a.z, b.z, eps);
}

// A rotation as a unit quaternion; (x, y, z) is the axis part, w the scalar part.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    // Turns by `degrees` about `axis` (any length); a zero axis gives identity.
    static Quat from_axis_angle(Vec3 axis, float degrees);
    // Degrees about x, y and z, applied z, then x, then y.
    static Quat from_euler(Vec3 degrees);
    // Turns forward (0, 0, 1) onto `forward` with up as close to `up` as it can be. A zero
    // forward gives identity; an up parallel to forward gives the smallest turn onto forward.
    static Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up());
    // The smallest turn taking direction `from` onto direction `to`.
    static Quat from_to_rotation(Vec3 from, Vec3 to);

    // Euler angles in degrees, each in [0, 360); x (pitch) is within [0, 90] or [270, 360).
    // At pitch +-90 the z angle is 0 and y carries the whole turn.
    Vec3 to_euler() const;

    // (a * b) turns by b first, then by a.
    constexpr Quat operator*(Quat b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
                w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    constexpr Vec3 operator*(Vec3 v) const {
        // v + 2w (u x v) + 2 u x (u x v), u the axis part: q v q^-1 for a unit q.
        const Vec3 u{x, y, z};
        const Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
    // Exact, component by component; q and -q compare unequal here (see approx_equal).
    constexpr bool operator==(const Quat&) const = default;

    constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
    // The opposite turn; identity for a zero quaternion.
    constexpr Quat inverse() const {
        const float n = x * x + y * y + z * z + w * w;
        return n > 0 ? Quat{-x / n, -y / n, -z / n, w / n} : identity();
    }
    // Unit length; a zero quaternion gives identity.
    Quat normalized() const {
        const float n = std::sqrt(x * x + y * y + z * z + w * w);
        return n > 0 ? Quat{x / n, y / n, z / n, w / n} : identity();
    }
};

constexpr float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// The angle in degrees (0..180) of the turn from a to b.
float angle_between(Quat a, Quat b);
// Along the shortest arc; t is clamped to 0..1.
Quat slerp(Quat a, Quat b, float t);
Quat slerp_unclamped(Quat a, Quat b, float t);
// Turns from `from` towards `to` by at most max_degrees (negative counts as 0), landing
// exactly on `to`.
Quat rotate_towards(Quat from, Quat to, float max_degrees);
// Same rotation within eps per component; q and -q are the same rotation.
inline bool approx_equal(Quat a, Quat b, float eps = 1e-5f) {
    const bool same = approx_equal(a.x, b.x, eps) && approx_equal(a.y, b.y, eps) &&
                      approx_equal(a.z, b.z, eps) && approx_equal(a.w, b.w, eps);
    const bool negated = approx_equal(a.x, -b.x, eps) && approx_equal(a.y, -b.y, eps) &&
                         approx_equal(a.z, -b.z, eps) && approx_equal(a.w, -b.w, eps);
    return same || negated;
}

// A 4x4 matrix, column-major: element (row r, column c) is m[c * 4 + r], so m[12..14] is the
// translation. Points are columns: transform_point(p) == M * (p, 1).
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Mat4 identity() { return {}; }
    // Scales, then rotates, then translates.
    static Mat4 trs(Vec3 position, Quat rotation, Vec3 s);

    constexpr float at(int row, int col) const { return m[col * 4 + row]; }
    constexpr float& at(int row, int col) { return m[col * 4 + row]; }
    constexpr Vec3 translation() const { return {m[12], m[13], m[14]}; }

    // (A * B) applies B first, then A.
    Mat4 operator*(const Mat4& b) const;
    // Affine: the bottom row is taken as (0, 0, 0, 1).
    constexpr Vec3 transform_point(Vec3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Rotation and scale only, no translation.
    constexpr Vec3 transform_vector(Vec3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }
    // Inverse of a matrix built by trs() (its first three columns orthogonal). A column of
    // zero length (a zero scale axis) maps to 0 instead of dividing by zero.
    Mat4 inverse_trs() const;

    constexpr bool operator==(const Mat4&) const = default;
};
bool approx_equal(const Mat4& a, const Mat4& b, float eps = 1e-5f);

}  // namespace nw
