#pragma once
// The greybox shapes a MeshRenderer draws, as triangle lists in the object's local space:
//   Box      a cube of side 1 about the origin
//   Sphere   radius 0.5 about the origin
//   Capsule  radius 0.5, 2 high along y, about the origin
//   Plane    10 x 10 in x and z, facing +y
//   Quad     1 x 1 in x and y, facing -z (towards a camera looking along +z)
// Every triangle's corners go so that cross(b - a, c - a) points along its face normal,
// outwards; seen from the front that order is clockwise on the screen.

#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh_renderer.h"

namespace nw::frontend {

struct ShapeVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct ShapeMesh {
    std::vector<ShapeVertex> vertices;
    std::vector<unsigned short> indices;  // three per triangle
    // Drawn from both sides (flat shapes); closed ones cull their back faces.
    bool two_sided = false;
    // The radius about the origin that holds every vertex (for culling).
    float bounding_radius = 0;
};

// `detail` (1 or more) sets how many segments round shapes have.
ShapeMesh make_shape(MeshShape shape, int detail = 2);

}  // namespace nw::frontend
