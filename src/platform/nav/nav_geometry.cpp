#include "platform/nav/nav_geometry.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace nw {

namespace {

float& axis(Vec3& v, int k) { return k == 0 ? v.x : (k == 1 ? v.y : v.z); }

// The sign of the 3x3 part's determinant: negative when the matrix mirrors.
float handedness(const Mat4& m) {
    const Vec3 c0{m.at(0, 0), m.at(1, 0), m.at(2, 0)};
    const Vec3 c1{m.at(0, 1), m.at(1, 1), m.at(2, 1)};
    const Vec3 c2{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
    return dot(c0, cross(c1, c2));
}

}  // namespace

void NavGeometry::add_triangle(Vec3 a, Vec3 b, Vec3 c) {
    const int first = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {first, first + 1, first + 2});
}

void NavGeometry::add_box(const Mat4& local_to_world, Vec3 center, Vec3 size) {
    // Corner i has bit 0 set for +x, bit 1 for +y, bit 2 for +z.
    const int first = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i) {
        Vec3 corner = center;
        for (int k = 0; k < 3; ++k) axis(corner, k) += ((i >> k) & 1 ? 0.5f : -0.5f) * axis(size, k);
        vertices.push_back(local_to_world.transform_point(corner));
    }
    const bool mirrored = handedness(local_to_world) < 0;
    for (int k = 0; k < 3; ++k) {
        const int u = (k + 1) % 3, v = (k + 2) % 3;
        for (int side = 0; side < 2; ++side) {
            // The face's corners in order around it, in the (u, v) plane.
            int quad[4];
            const int uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int q = 0; q < 4; ++q) quad[q] = (side << k) | (uv[q][0] << u) | (uv[q][1] << v);
            // Winding is decided on the unit cube, so a box flat along some axis still gets
            // the orientation its face would have.
            auto unit = [](int i) { return Vec3{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f}; };
            Vec3 outward;
            axis(outward, k) = side ? 1.0f : -1.0f;
            const Vec3 n = cross(unit(quad[1]) - unit(quad[0]), unit(quad[2]) - unit(quad[0]));
            const bool flip = (dot(n, outward) < 0) != mirrored;
            if (flip) std::swap(quad[1], quad[3]);
            indices.insert(indices.end(), {first + quad[0], first + quad[1], first + quad[2]});
            indices.insert(indices.end(), {first + quad[0], first + quad[2], first + quad[3]});
        }
    }
}

Vec3 capsule_bounds_size(float radius, float height, int direction) {
    const float across = 2 * std::max(radius, 0.0f);
    Vec3 size{across, across, across};
    axis(size, direction >= 0 && direction <= 2 ? direction : 1) = std::max(height, across);
    return size;
}

NavGeometry gather_static_geometry(const Scene& scene) {
    NavGeometry g;
    for (const auto& object : scene.objects()) {
        if (!object->alive() || !object->active_in_hierarchy()) continue;
        for (const Collider* c : object->get_components<Collider>()) {
            // An agent's own collider moves with it and is no obstacle.
            if (!c->is_active_and_enabled() || c->is_trigger() || c->driven_kinematically() || c->attached_body()) continue;
            const Transform& t = object->transform();
            // The shape in world units, as the physics world sees it, turned with the object.
            const ColliderShape shape = c->shape(t.lossy_scale());
            Vec3 size;
            switch (shape.kind) {
                case ShapeKind::Box: size = shape.half_extents * 2; break;
                case ShapeKind::Sphere: size = Vec3::one() * (2 * shape.radius); break;
                case ShapeKind::Capsule: size = capsule_bounds_size(shape.radius, shape.height, shape.axis); break;
            }
            g.add_box(Mat4::trs(t.transform_point(c->center()), t.rotation(), Vec3::one()), {}, size);
        }
    }
    return g;
}

bool set_colliders_driven_kinematically(SceneObject& object, bool driven) {
    const std::vector<Collider*> colliders = object.get_components<Collider>();
    for (Collider* c : colliders) c->set_driven_kinematically(driven);
    return !colliders.empty();
}

}  // namespace nw
