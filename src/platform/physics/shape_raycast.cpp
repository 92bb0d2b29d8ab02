/*
 * Finds where a ray first meets a shape. raycast_shape turns the ray into the shape's own frame,
 * runs the box, sphere or capsule test around the origin, and turns the normal back to world axes.
 * The distance needs no conversion because rotation keeps lengths. The direction must be unit
 * length, as ray_sphere relies on it, and `hit` is written only when the result is true.
 */
#include "platform/physics/shape_raycast.h"

#include <cmath>

namespace nw {

namespace {

Vec3 axis_vector(int axis) { return axis == 0 ? Vec3{1, 0, 0} : axis == 2 ? Vec3{0, 0, 1} : Vec3{0, 1, 0}; }

float component(Vec3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// In the box's own frame.
bool ray_box(Vec3 o, Vec3 d, Vec3 half, float max_distance, ShapeHit& hit) {
    // Starting at minus infinity lets an origin inside the box end with a negative enter, which is
    // rejected after the loop.
    float enter = -INFINITY, leave = INFINITY;
    int enter_axis = -1;
    for (int i = 0; i < 3; ++i) {
        const float oi = component(o, i), di = component(d, i), hi = component(half, i);
        if (std::fabs(di) < 1e-12f) {
            if (oi < -hi || oi > hi) return false;
            continue;
        }
        float t0 = (-hi - oi) / di, t1 = (hi - oi) / di;
        if (t0 > t1) std::swap(t0, t1);
        // The ray is inside the box only once it has entered all the slabs, so the latest entry is
        // the hit and its axis names the face.
        if (t0 > enter) {
            enter = t0;
            enter_axis = i;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    // Starting inside (or no axis to enter through): no hit.
    if (enter_axis < 0 || enter < 0 || enter > max_distance) return false;
    Vec3 n{};
    // The normal faces against the ray: moving towards +x, it enters by the -x face.
    const float sign = component(d, enter_axis) > 0 ? -1.0f : 1.0f;
    (enter_axis == 0 ? n.x : enter_axis == 1 ? n.y : n.z) = sign;
    hit.distance = enter;
    hit.normal = n;
    return true;
}

// A sphere around `c`; false when the origin is inside.
bool ray_sphere(Vec3 o, Vec3 d, Vec3 c, float r, float max_distance, ShapeHit& hit) {
    const Vec3 m = o - c;
    const float cc = m.sqr_length() - r * r;
    if (cc < 0) return false;
    const float b = dot(m, d);
    if (b > 0) return false;  // outside and pointing away
    // The quadratic t^2 + 2bt + cc = 0 for a unit d. From 5 away with radius 1, aimed at the
    // centre: b = -5, cc = 24, disc = 1, so t = 4.
    const float disc = b * b - cc;
    if (disc < 0) return false;
    // The clamp keeps rounding from giving a start on the surface a slightly negative distance.
    const float t = std::max(0.0f, -b - std::sqrt(disc));
    if (t > max_distance) return false;
    hit.distance = t;
    hit.normal = (o + d * t - c).normalized();
    return true;
}

float sqr_distance_point_segment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float len2 = ab.sqr_length();
    const float t = len2 > 0 ? clamp01(dot(p - a, ab) / len2) : 0.0f;
    return (a + ab * t - p).sqr_length();
}

// The capsule around the segment a-b: its cylinder's side, then its two end spheres.
bool ray_capsule(Vec3 o, Vec3 d, Vec3 a, Vec3 b, float r, float max_distance, ShapeHit& hit) {
    // Checked for the whole capsule, because ray_sphere rejects only origins inside its own
    // sphere: a ray starting in the middle part could otherwise hit an end sphere from within.
    if (sqr_distance_point_segment(o, a, b) < r * r) return false;
    bool found = false;
    ShapeHit best;
    best.distance = INFINITY;
    const Vec3 ab = b - a;
    const float len2 = ab.sqr_length();
    if (len2 > 0) {
        const Vec3 axis = ab / std::sqrt(len2);
        const Vec3 m = o - a;
        // Removing the parts along the axis leaves a ray against a circle. d_perp is shorter than
        // 1 unless the ray is square to the axis, so qa stays in the formula.
        const Vec3 d_perp = d - axis * dot(d, axis);
        const Vec3 m_perp = m - axis * dot(m, axis);
        const float qa = d_perp.sqr_length();
        const float qb = dot(m_perp, d_perp);
        const float qc = m_perp.sqr_length() - r * r;
        const float disc = qb * qb - qa * qc;
        // With qa near 0 the ray runs along the axis, and only the end spheres can be hit.
        if (qa > 1e-12f && disc >= 0) {
            const float t = (-qb - std::sqrt(disc)) / qa;
            const float along = dot(m + d * t, axis);
            // The cylinder solved above is endless, so its hit counts only between a and b.
            if (t >= 0 && along >= 0 && along * along <= len2) {
                best.distance = t;
                const Vec3 p = o + d * t;
                best.normal = (p - (a + axis * along)).normalized();
                found = true;
            }
        }
    }
    for (Vec3 end : {a, b}) {
        ShapeHit cap;
        if (ray_sphere(o, d, end, r, max_distance, cap) && cap.distance < best.distance) {
            best = cap;
            found = true;
        }
    }
    // The side hit has not been held to max_distance until here.
    if (!found || best.distance > max_distance) return false;
    hit = best;
    return true;
}

}  // namespace

bool raycast_shape(const PlacedShape& placed, Vec3 origin, Vec3 direction, float max_distance, ShapeHit& hit) {
    const ColliderShape s = solid_form(placed.shape);
    const Quat back = placed.rotation.conjugate();
    const Vec3 o = back * (origin - placed.position);
    const Vec3 d = back * direction;
    ShapeHit local;
    bool found = false;
    switch (s.kind) {
        case ShapeKind::Box: found = ray_box(o, d, s.half_extents, max_distance, local); break;
        case ShapeKind::Sphere: found = ray_sphere(o, d, {}, s.radius, max_distance, local); break;
        case ShapeKind::Capsule: {
            // The end-to-end height less both caps, halved: height 2 and radius 0.5 put the ends
            // at -0.5 and 0.5.
            const Vec3 half = axis_vector(s.axis) * (std::max(0.0f, s.height - 2 * s.radius) * 0.5f);
            found = ray_capsule(o, d, -half, half, s.radius, max_distance, local);
            break;
        }
    }
    if (!found) return false;
    hit.distance = local.distance;
    hit.normal = placed.rotation * local.normal;
    return true;
}

}  // namespace nw
