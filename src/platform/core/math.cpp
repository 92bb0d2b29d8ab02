#include "platform/core/math.h"

#include <cfloat>
#include <numbers>

namespace nw {

namespace {

// The rotation whose matrix has columns r, u, f (orthonormal).
Quat from_basis(Vec3 r, Vec3 u, Vec3 f) {
    const float m00 = r.x, m10 = r.y, m20 = r.z;
    const float m01 = u.x, m11 = u.y, m21 = u.z;
    const float m02 = f.x, m12 = f.y, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // Divide by the largest of the four candidates to stay accurate near 180-degree turns.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

float wrap_degrees(double radians) { return repeat(static_cast<float>(radians * (180.0 / std::numbers::pi)), 360.0f); }

}  // namespace

Quat Quat::from_axis_angle(Vec3 axis, float degrees) {
    const Vec3 n = axis.normalized();
    if (n == Vec3::zero()) return identity();
    const float half = deg_to_rad(degrees) * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::from_euler(Vec3 degrees) {
    return from_axis_angle(Vec3::up(), degrees.y) * from_axis_angle(Vec3::right(), degrees.x) *
           from_axis_angle(Vec3::forward(), degrees.z);
}

Vec3 Quat::to_euler() const {
    // Read the angles off the rotation matrix of qy * qx * qz, whose entries are
    //   m02 = sin y cos x, m22 = cos y cos x, m12 = -sin x, m10 = cos x sin z, m11 = cos x cos z.
    // Doubles keep the pitch accurate close to +-90.
    double qx = x, qy = y, qz = z, qw = w;
    const double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (n == 0) return {};
    qx /= n, qy /= n, qz /= n, qw /= n;
    const double m00 = 1 - 2 * (qy * qy + qz * qz);
    const double m02 = 2 * (qx * qz + qw * qy);
    const double m10 = 2 * (qx * qy + qw * qz);
    const double m11 = 1 - 2 * (qx * qx + qz * qz);
    const double m12 = 2 * (qy * qz - qw * qx);
    const double m20 = 2 * (qx * qz - qw * qy);
    const double m22 = 1 - 2 * (qx * qx + qy * qy);
    const double cos_pitch = std::hypot(m02, m22);
    const double pitch = std::atan2(-m12, cos_pitch);
    if (cos_pitch > 1e-5)
        return {wrap_degrees(pitch), wrap_degrees(std::atan2(m02, m22)), wrap_degrees(std::atan2(m10, m11))};
    // Looking straight up or down: y and z turn about the same world axis, so y takes it all.
    return {wrap_degrees(pitch), wrap_degrees(std::atan2(-m20, m00)), 0.0f};
}

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.normalized();
    if (f == Vec3::zero()) return identity();
    const Vec3 r = cross(up.normalized(), f);
    if (r.length() < 1e-6f) return from_to_rotation(Vec3::forward(), f);
    const Vec3 rn = r.normalized();
    return from_basis(rn, cross(f, rn), f);
}

Quat Quat::from_to_rotation(Vec3 from, Vec3 to) {
    const Vec3 a = from.normalized();
    const Vec3 b = to.normalized();
    if (a == Vec3::zero() || b == Vec3::zero()) return identity();
    const float d = dot(a, b);
    if (d < -0.999999f) {
        // Opposite directions: any axis at right angles to them will do.
        Vec3 axis = cross(Vec3::right(), a);
        if (axis.sqr_length() < 1e-6f) axis = cross(Vec3::up(), a);
        return from_axis_angle(axis, 180.0f);
    }
    const Vec3 c = cross(a, b);
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float angle_between(Quat a, Quat b) {
    const Quat r = b.normalized() * a.normalized().conjugate();
    const float s = Vec3{r.x, r.y, r.z}.length();
    return rad_to_deg(2.0f * std::atan2(s, std::fabs(r.w)));
}

Quat slerp(Quat a, Quat b, float t) { return slerp_unclamped(a, b, clamp01(t)); }

Quat slerp_unclamped(Quat a, Quat b, float t) {
    a = a.normalized();
    b = b.normalized();
    float d = dot(a, b);
    if (d < 0) {  // the shorter way round
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa = 1.0f - t, wb = t;
    if (d < 0.9995f) {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quat rotate_towards(Quat from, Quat to, float max_degrees) {
    const float angle = angle_between(from, to);
    if (max_degrees >= angle) return to;
    if (max_degrees <= 0) return from;
    return slerp_unclamped(from, to, max_degrees / angle);
}

Mat4 Mat4::trs(Vec3 position, Quat rotation, Vec3 s) {
    const Quat q = rotation.normalized();
    const Vec3 c0 = q * Vec3::right() * s.x;
    const Vec3 c1 = q * Vec3::up() * s.y;
    const Vec3 c2 = q * Vec3::forward() * s.z;
    return {{c0.x, c0.y, c0.z, 0, c1.x, c1.y, c1.z, 0, c2.x, c2.y, c2.z, 0, position.x, position.y, position.z, 1}};
}

Mat4 Mat4::operator*(const Mat4& b) const {
    Mat4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += at(r, k) * b.at(k, c);
            out.at(r, c) = sum;
        }
    return out;
}

Mat4 Mat4::inverse_trs() const {
    // With columns a_i = s_i * r_i (r_i orthonormal), the inverse of the 3x3 part is
    // S^-1 R^T, whose row i is r_i / s_i = a_i / |a_i|^2.
    Mat4 out;
    for (int i = 0; i < 3; ++i) {
        const Vec3 a{m[i * 4], m[i * 4 + 1], m[i * 4 + 2]};
        const float n = a.sqr_length();
        const Vec3 row = n > FLT_MIN ? a / n : Vec3::zero();
        out.at(i, 0) = row.x;
        out.at(i, 1) = row.y;
        out.at(i, 2) = row.z;
    }
    const Vec3 t = out.transform_vector(translation());
    out.m[12] = -t.x;
    out.m[13] = -t.y;
    out.m[14] = -t.z;
    return out;
}

bool approx_equal(const Mat4& a, const Mat4& b, float eps) {
    for (int i = 0; i < 16; ++i)
        if (!approx_equal(a.m[i], b.m[i], eps)) return false;
    return true;
}

}  // namespace nw
