#pragma once
// NavGeometry: the world-space triangles a navigation mesh is baked from, and how a scene's
// static colliders become such triangles.
//
// A triangle (a, b, c) counts as ground to walk on when cross(b - a, c - a) points up (within
// the bake's maximum slope); one wound the other way is a ceiling and only blocks.

#include <vector>

#include "platform/core/math.h"

namespace nw {

class Scene;
class SceneObject;

struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle, into `vertices`

    bool empty() const { return indices.empty(); }
    int triangle_count() const { return static_cast<int>(indices.size() / 3); }

    void add_triangle(Vec3 a, Vec3 b, Vec3 c);
    // A box of full `size` around `center`, both in a local space that `local_to_world` places
    // in the world (rotation and scale included). Every face is wound outward, also under a
    // mirroring scale, so its top is ground and its sides are walls.
    void add_box(const Mat4& local_to_world, Vec3 center, Vec3 size);
};

// The local size of the box that bounds a capsule of `radius` and total `height` (the round
// ends included) lying along local axis `direction` (0 = x, 1 = y, 2 = z; others count as y).
Vec3 capsule_bounds_size(float radius, float height, int direction);

// The static colliders of the scene as boxes: every enabled, non-trigger box, sphere and
// capsule collider on an active object that has no rigid body. Spheres and capsules go in as
// their bounding boxes.
NavGeometry gather_static_geometry(const Scene& scene);

// A navigation agent moves its object itself: while it does, the object's colliders count as
// driven by a kinematic body, so the agent sets off triggers. Returns false when the object
// has no collider.
bool set_colliders_driven_kinematically(SceneObject& object, bool driven);

}  // namespace nw
