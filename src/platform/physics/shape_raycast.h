#pragma once
// Exact ray casts against the collider shapes (boxes, spheres, capsules) where they stand. A ray
// that starts inside a shape does not hit it; one that starts on its surface going in does.

#include "platform/core/math.h"
#include "platform/physics/shape_overlap.h"

namespace nw {

struct ShapeHit {
    float distance = 0;  // from the origin along the direction
    Vec3 normal;         // unit, the surface's outward normal where the ray meets it
};

// `direction` is unit length; only hits within max_distance count. The shape is taken as
// solid_form gives it.
bool raycast_shape(const PlacedShape& shape, Vec3 origin, Vec3 direction, float max_distance, ShapeHit& hit);

}  // namespace nw
