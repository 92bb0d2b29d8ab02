#pragma once
// Exact "do these two shapes overlap?" for the collider shapes (boxes, spheres, capsules), in
// any position and rotation, without working out a penetration. Touching counts as overlapping.
// Trigger volumes only need that answer, and it is many times cheaper than a contact query.

#include "platform/core/math.h"
#include "platform/physics/collider.h"

namespace nw {

// A shape where it stands: its centre and rotation in the world. `rotation` is unit length.
struct PlacedShape {
    ColliderShape shape;
    Vec3 position;
    Quat rotation;
};

// Degenerate sizes (a zero scale axis) become very thin rather than empty; the physics library
// is given the same sizes.
ColliderShape solid_form(const ColliderShape& shape);

// Both shapes are taken as solid_form gives them.
bool shapes_overlap(const PlacedShape& a, const PlacedShape& b);

// The world-space box around the shape as it is given (a capsule's around its end-to-end box).
Bounds placed_bounds(const PlacedShape& placed);

}  // namespace nw
