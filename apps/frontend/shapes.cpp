#include "frontend/shapes.h"

#include <algorithm>
#include <cmath>

namespace nw::frontend {

namespace {

// Adds triangle (a, b, c), swapping two corners when needed so it winds as shapes.h says.
void add_triangle(ShapeMesh& mesh, unsigned short a, unsigned short b, unsigned short c) {
    const ShapeVertex& va = mesh.vertices[a];
    const Vec3 n = cross(mesh.vertices[b].position - va.position, mesh.vertices[c].position - va.position);
    const Vec3 want = va.normal + mesh.vertices[b].normal + mesh.vertices[c].normal;
    if (dot(n, want) < 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

unsigned short add_vertex(ShapeMesh& mesh, Vec3 p, Vec3 n, Vec2 uv) {
    mesh.vertices.push_back({p, n, uv});
    return static_cast<unsigned short>(mesh.vertices.size() - 1);
}

// A flat rectangle: centre, two half-axes and its normal; `tiles` repeats the texture.
void add_face(ShapeMesh& mesh, Vec3 center, Vec3 u, Vec3 v, Vec3 normal, float tiles = 1) {
    const unsigned short a = add_vertex(mesh, center - u - v, normal, {0, 0});
    const unsigned short b = add_vertex(mesh, center + u - v, normal, {tiles, 0});
    const unsigned short c = add_vertex(mesh, center + u + v, normal, {tiles, tiles});
    const unsigned short d = add_vertex(mesh, center - u + v, normal, {0, tiles});
    add_triangle(mesh, a, b, c);
    add_triangle(mesh, a, c, d);
}

// A sphere of `radius` whose upper half is raised by `stretch` and lower half lowered by it
// (a capsule for stretch > 0).
void add_rounded(ShapeMesh& mesh, float radius, float stretch, int rings, int segments) {
    const unsigned short first = static_cast<unsigned short>(mesh.vertices.size());
    // An even ring count puts a ring on the equator, where a capsule's halves part.
    const int half = rings / 2;
    std::vector<std::pair<float, float>> ring_at;  // (angle from the top, y offset)
    for (int r = 0; r <= rings; ++r) {
        const float theta = pi * static_cast<float>(r) / static_cast<float>(rings);
        ring_at.push_back({theta, r < half ? stretch : (r > half ? -stretch : stretch)});
        if (r == half && stretch > 0) ring_at.push_back({theta, -stretch});
    }
    const int count = static_cast<int>(ring_at.size());
    for (int r = 0; r < count; ++r) {
        const auto [theta, offset] = ring_at[static_cast<size_t>(r)];
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            add_vertex(mesh, n * radius + Vec3{0, offset, 0}, n,
                       {static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(r) / static_cast<float>(count - 1)});
        }
    }
    const int stride = segments + 1;
    for (int r = 0; r + 1 < count; ++r)
        for (int s = 0; s < segments; ++s) {
            const auto i0 = static_cast<unsigned short>(first + r * stride + s);
            const auto i1 = static_cast<unsigned short>(i0 + 1);
            const auto i2 = static_cast<unsigned short>(i0 + stride);
            const auto i3 = static_cast<unsigned short>(i2 + 1);
            // Skip the slivers at the poles, where a ring shrinks to a point.
            if (r != 0) add_triangle(mesh, i0, i1, i3);
            if (r + 2 != count) add_triangle(mesh, i0, i3, i2);
        }
}

}  // namespace

ShapeMesh make_shape(MeshShape shape, int detail) {
    detail = std::clamp(detail, 1, 4);
    ShapeMesh mesh;
    switch (shape) {
        case MeshShape::Box:
            for (int axis = 0; axis < 3; ++axis)
                for (float sign : {1.0f, -1.0f}) {
                    Vec3 n, u, v;
                    (&n.x)[axis] = sign;
                    (&u.x)[(axis + 1) % 3] = 0.5f;
                    (&v.x)[(axis + 2) % 3] = 0.5f;
                    add_face(mesh, n * 0.5f, u, v, n);
                }
            break;
        case MeshShape::Sphere:
            add_rounded(mesh, 0.5f, 0, 6 * detail, 8 * detail);
            break;
        case MeshShape::Capsule:
            add_rounded(mesh, 0.5f, 0.5f, 6 * detail, 8 * detail);
            break;
        case MeshShape::Plane:
            add_face(mesh, {}, {5, 0, 0}, {0, 0, 5}, Vec3::up(), 5);
            mesh.two_sided = true;
            break;
        case MeshShape::Quad:
            add_face(mesh, {}, {0.5f, 0, 0}, {0, 0.5f, 0}, -Vec3::forward());
            mesh.two_sided = true;
            break;
    }
    for (const ShapeVertex& v : mesh.vertices) mesh.bounding_radius = std::max(mesh.bounding_radius, v.position.length());
    return mesh;
}

}  // namespace nw::frontend
