/*
 * Decides whether two placed shapes overlap and works out world bounds for one. shapes_overlap
 * passes both shapes through solid_form, then reduces spheres and capsules to a segment with a
 * radius, so three tests cover all pairs: rounded with rounded, rounded with box, box with box.
 * Comparisons let equality through, which is why touching counts. Rotations must be unit length,
 * since a conjugate serves as the inverse. placed_bounds skips solid_form and uses the sizes it is
 * given.
 */
#include "platform/physics/shape_overlap.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nw {

namespace {

// The least half extent or radius that solid_form lets through, in world units.
constexpr float thinnest = 0.0005f;

Vec3 abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// A sphere or a capsule: every point within `radius` of the segment from `a` to `b`.
struct Rounded {
    Vec3 a;
    Vec3 b;
    float radius;
};

// Values other than 0 and 2 mean y, which matches the fallback in solid_form.
Vec3 axis_vector(int axis) { return axis == 0 ? Vec3{1, 0, 0} : axis == 2 ? Vec3{0, 0, 1} : Vec3{0, 1, 0}; }

Rounded rounded_of(const PlacedShape& p) {
    const ColliderShape& s = p.shape;
    if (s.kind == ShapeKind::Sphere) return {p.position, p.position, s.radius};
    // The height is measured end to end, so the segment is what remains between the two caps:
    // height 2 and radius 0.5 give a half length of 0.5. A height below the diameter clamps to 0
    // and leaves a sphere.
    const float half = std::max(0.0f, s.height - 2 * s.radius) * 0.5f;
    const Vec3 along = p.rotation * (axis_vector(s.axis) * half);
    return {p.position - along, p.position + along, s.radius};
}

float sqr_distance_point_segment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float len2 = ab.sqr_length();
    // A segment of no length would divide 0 by 0; t = 0 measures to its single point instead.
    const float t = len2 > 0 ? clamp01(dot(p - a, ab) / len2) : 0.0f;
    return (a + ab * t - p).sqr_length();
}

// Closest distance between two segments, squared.
float sqr_distance_segments(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
    const Vec3 d1 = q1 - p1;
    const Vec3 d2 = q2 - p2;
    const Vec3 r = p1 - p2;
    const float a = d1.sqr_length();
    const float e = d2.sqr_length();
    const float f = dot(d2, r);
    // Segments that are really points are handled first, because the code below divides by a and
    // e.
    if (a <= 1e-12f && e <= 1e-12f) return r.sqr_length();
    if (a <= 1e-12f) return sqr_distance_point_segment(p1, p2, q2);
    if (e <= 1e-12f) return sqr_distance_point_segment(p2, p1, q1);
    const float c = dot(d1, r);
    const float b = dot(d1, d2);
    const float denom = a * e - b * b;
    // denom is a * e times the squared sine of the angle between the segments, so comparing it
    // with a * e works at any length. For parallel segments s starts at 0, and t is then solved to
    // suit it.
    float s = denom > 1e-12f * a * e ? clamp01((b * f - c * e) / denom) : 0.0f;
    float t = (b * s + f) / e;
    // When the best t falls off the second segment, it is pinned to that end and s is solved again
    // for the end point; keeping the old s would give too large a distance.
    if (t < 0) {
        t = 0;
        s = clamp01(-c / a);
    } else if (t > 1) {
        t = 1;
        s = clamp01((b - c) / a);
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).sqr_length();
}

// Squared distance from a point in a box's own frame to the box.
float sqr_distance_point_box(Vec3 p, Vec3 half) {
    // Only the part beyond the face counts: v = 3 with h = 1 gives 4, and a point within all three
    // slabs gets 0.
    auto gap = [](float v, float h) {
        const float d = std::fabs(v) - h;
        return d > 0 ? d * d : 0.0f;
    };
    return gap(p.x, half.x) + gap(p.y, half.y) + gap(p.z, half.z);
}

// Whether the segment from `a` to `b` (box frame) passes through the box.
bool segment_hits_box(Vec3 a, Vec3 b, Vec3 half) {
    // lo to hi is the stretch of the segment inside the slabs tested so far; once it is empty the
    // segment misses. From x = -3 to 3 with a half extent of 1, it shrinks to 1/3..2/3.
    float lo = 0, hi = 1;
    const float from[3] = {a.x, a.y, a.z};
    const float step[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const float h[3] = {half.x, half.y, half.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(step[i]) < 1e-12f) {
            // Parallel to this slab, the segment is inside it for its whole length or not at all,
            // and dividing by the step would be meaningless.
            if (std::fabs(from[i]) > h[i]) return false;
            continue;
        }
        float t0 = (-h[i] - from[i]) / step[i];
        float t1 = (h[i] - from[i]) / step[i];
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        if (lo > hi) return false;
    }
    return true;
}

bool rounded_overlap(const Rounded& x, const Rounded& y) {
    const float reach = x.radius + y.radius;
    return sqr_distance_segments(x.a, x.b, y.a, y.b) <= reach * reach;
}

bool rounded_box_overlap(const Rounded& r, const PlacedShape& box) {
    const Quat back = box.rotation.conjugate();
    const Vec3 a = back * (r.a - box.position);
    const Vec3 b = back * (r.b - box.position);
    const Vec3 half = box.shape.half_extents;
    const float r2 = r.radius * r.radius;
    // The ends alone settle a sphere, whose a and b are the same point; the next line then stops
    // it before the search.
    if (sqr_distance_point_box(a, half) <= r2 || sqr_distance_point_box(b, half) <= r2) return true;
    if ((b - a).sqr_length() <= 0) return false;
    // A long segment can pierce the box with both ends far outside. Catching that here leaves the
    // search only segments that miss the box itself.
    if (segment_hits_box(a, b, half)) return true;
    // The squared distance to a box is convex along a segment: a golden-section search finds
    // its least value.
    constexpr float golden = 0.6180339887f;
    float lo = 0, hi = 1;
    float m1 = hi - golden * (hi - lo), m2 = lo + golden * (hi - lo);
    float f1 = sqr_distance_point_box(lerp(a, b, m1), half);
    float f2 = sqr_distance_point_box(lerp(a, b, m2), half);
    for (int i = 0; i < 40; ++i) {
        if (std::min(f1, f2) <= r2) return true;
        // The least value lies left of m2, so the right part is dropped. The golden ratio puts the
        // old m1 exactly where the new m2 belongs (0.382 when hi becomes 0.618), so each step
        // needs one new distance. Forty steps shrink the range to a few billionths.
        if (f1 < f2) {
            hi = m2;
            m2 = m1;
            f2 = f1;
            m1 = hi - golden * (hi - lo);
            f1 = sqr_distance_point_box(lerp(a, b, m1), half);
        } else {
            lo = m1;
            m1 = m2;
            f1 = f2;
            m2 = lo + golden * (hi - lo);
            f2 = sqr_distance_point_box(lerp(a, b, m2), half);
        }
    }
    return std::min(f1, f2) <= r2;
}

// Separating axes of two oriented boxes: three faces each and the nine edge pairs.
bool boxes_overlap(const PlacedShape& p, const PlacedShape& q) {
    const Vec3 pa[3] = {p.rotation * Vec3{1, 0, 0}, p.rotation * Vec3{0, 1, 0}, p.rotation * Vec3{0, 0, 1}};
    const Vec3 qa[3] = {q.rotation * Vec3{1, 0, 0}, q.rotation * Vec3{0, 1, 0}, q.rotation * Vec3{0, 0, 1}};
    const float ea[3] = {p.shape.half_extents.x, p.shape.half_extents.y, p.shape.half_extents.z};
    const float eb[3] = {q.shape.half_extents.x, q.shape.half_extents.y, q.shape.half_extents.z};
    float rot[3][3], abs_rot[3][3];
    // Near-parallel edges give a cross product close to zero: the small bias keeps it from
    // reading as a separating axis.
    constexpr float bias = 1e-6f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // rot holds q's axes as seen from p, so the tests below can work in p's frame with t
            // as the offset between centres.
            rot[i][j] = dot(pa[i], qa[j]);
            abs_rot[i][j] = std::fabs(rot[i][j]) + bias;
        }
    const Vec3 d = q.position - p.position;
    const float t[3] = {dot(d, pa[0]), dot(d, pa[1]), dot(d, pa[2])};
    // p's face normals: the boxes are apart if the centre offset exceeds both reaches along the
    // axis. With unrotated half extents of 1, an offset of 2 still touches and 2.1 separates.
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * abs_rot[i][0] + eb[1] * abs_rot[i][1] + eb[2] * abs_rot[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * abs_rot[0][j] + ea[1] * abs_rot[1][j] + ea[2] * abs_rot[2][j];
        if (std::fabs(t[0] * rot[0][j] + t[1] * rot[1][j] + t[2] * rot[2][j]) > ra + eb[j]) return false;
    }
    // The axis is the cross product of p's edge i and q's edge j. It has no part along either
    // edge, so only the other two extents of each box count. It is not normalized, which is fine
    // because both sides scale alike.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ea[i1] * abs_rot[i2][j] + ea[i2] * abs_rot[i1][j];
            const float rb = eb[j1] * abs_rot[i][j2] + eb[j2] * abs_rot[i][j1];
            if (std::fabs(t[i2] * rot[i1][j] - t[i1] * rot[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

ColliderShape solid_form(const ColliderShape& s) {
    ColliderShape out = s;
    out.half_extents = {std::max(s.half_extents.x, thinnest), std::max(s.half_extents.y, thinnest),
                        std::max(s.half_extents.z, thinnest)};
    out.radius = std::max(s.radius, thinnest);
    // Height is left as it is, since rounded_of copes with a short one; an unknown axis becomes y.
    if (out.axis < 0 || out.axis > 2) out.axis = 1;
    return out;
}

bool shapes_overlap(const PlacedShape& a_in, const PlacedShape& b_in) {
    PlacedShape a{solid_form(a_in.shape), a_in.position, a_in.rotation};
    PlacedShape b{solid_form(b_in.shape), b_in.position, b_in.rotation};
    const bool a_box = a.shape.kind == ShapeKind::Box;
    const bool b_box = b.shape.kind == ShapeKind::Box;
    if (a_box && b_box) return boxes_overlap(a, b);
    // rounded_box_overlap takes the box second; swapping the pair is harmless because overlap is
    // symmetric.
    if (a_box) return rounded_box_overlap(rounded_of(b), a);
    if (b_box) return rounded_box_overlap(rounded_of(a), b);
    return rounded_overlap(rounded_of(a), rounded_of(b));
}

Bounds placed_bounds(const PlacedShape& placed) {
    const ColliderShape& s = placed.shape;
    Vec3 half;
    switch (s.kind) {
        case ShapeKind::Box: half = s.half_extents; break;
        case ShapeKind::Sphere: half = {s.radius, s.radius, s.radius}; break;
        case ShapeKind::Capsule:
            half = {s.radius, s.radius, s.radius};
            (s.axis == 0 ? half.x : s.axis == 2 ? half.z : half.y) = s.height * 0.5f;
            break;
    }
    // The box around the turned box: each local axis adds its absolute world extent.
    const Quat turn = placed.rotation;
    // A cube of half extent 1 turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x and
    // z, and still 1 along y.
    const Vec3 extent = abs(turn * Vec3{half.x, 0, 0}) + abs(turn * Vec3{0, half.y, 0}) + abs(turn * Vec3{0, 0, half.z});
    return {placed.position - extent, placed.position + extent};
}

}  // namespace nw
