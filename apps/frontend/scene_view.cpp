/*
 * Works out on the CPU what one frame shows. build_scene_view() finds the camera and derives its
 * matrices, gathers the active lights, then turns each enabled renderer into a DrawItem unless the
 * frustum or fog hides it. Lights have to be gathered before items, because each item stores
 * indices into that list. The finished items are sorted for drawing. Items point at the scene's
 * materials without owning them, so those must outlive the view's use.
 */
#include "frontend/scene_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene.h"
#include "platform/physics/collider.h"

namespace nw::frontend {

namespace {

// Used when the view falls back to the player object, whose position is at its feet.
constexpr float eye_height = 1.6f;

// Bounding radius about the origin of each shape at scale 1 (see shapes.h).
float shape_radius(MeshShape shape) {
    // These are rounded up so culling does not drop a shape whose corner still shows: a cube with
    // sides of 1 has a half diagonal of 0.86603, stored as 0.8661.
    switch (shape) {
        case MeshShape::Box: return 0.8661f;
        case MeshShape::Sphere: return 0.5f;
        case MeshShape::Capsule: return 1.0f;
        case MeshShape::Plane: return 7.0711f;
        case MeshShape::Quad: return 0.7072f;
    }
    return 1;
}

// The shape's placement inside its object: from a collider of the same kind, else none.
Mat4 shape_fit(const SceneObject& object, MeshShape shape) {
    // The first solid collider of the matching kind wins; a trigger is kept until a solid one
    // turns up. Trigger, solid, solid therefore picks the second. Shapes other than Box and Sphere
    // find no match and keep the identity.
    const Collider* fit = nullptr;
    for (const Collider* c : object.get_components<Collider>()) {
        const ColliderShape s = c->shape(Vec3::one());
        const bool same = (shape == MeshShape::Box && s.kind == ShapeKind::Box) ||
                          (shape == MeshShape::Sphere && s.kind == ShapeKind::Sphere);
        // A solid collider is the object's body; a trigger volume is only used when there is no solid one.
        if (same && (!fit || (fit->is_trigger() && !c->is_trigger()))) fit = c;
    }
    if (!fit) return Mat4::identity();
    // Asking for the shape at scale 1 leaves the object's own scale out, since build_scene_view()
    // multiplies it in afterwards. Half extents of (0.5, 1, 0.5) give a size of (1, 2, 1).
    const ColliderShape s = fit->shape(Vec3::one());
    const Vec3 size = s.kind == ShapeKind::Box ? s.half_extents * 2.0f : Vec3::one() * (s.radius * 2.0f);
    return Mat4::trs(fit->center(), Quat::identity(), size);
}

// The columns are where the model's axes end up, so their lengths are the scales whatever the
// rotation. Scales of 1, 3 and 2 give 3, which makes the bounding sphere large enough for the
// longest axis.
float max_scale(const Mat4& m) {
    const Vec3 x{m.at(0, 0), m.at(1, 0), m.at(2, 0)}, y{m.at(0, 1), m.at(1, 1), m.at(2, 1)},
        z{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
    return std::max({x.length(), y.length(), z.length()});
}

}  // namespace

// Position and rotation are all that is taken from the object; field of view and clip distances
// keep Camera's defaults, as does everything when no object matches.
Camera find_camera(const Scene& scene) {
    Camera camera;
    const SceneObject* eye = scene.find_with_tag("MainCamera");
    if (!eye) eye = scene.find("Camera");
    if (eye) {
        camera.position = eye->transform().position();
        camera.rotation = eye->transform().rotation();
    } else if (const SceneObject* player = scene.find_with_tag("Player")) {
        camera.position = player->transform().position() + Vec3{0, eye_height, 0};
        camera.rotation = player->transform().rotation();
    }
    return camera;
}

// Inverting the camera's own placement moves the camera to the origin, facing +z.
Mat4 view_matrix(const Camera& camera) {
    return Mat4::trs(camera.position, camera.rotation, Vec3::one()).inverse_trs();
}

// A field of view of 60 degrees gives f = 1 / tan(30) = 1.732. Clip w equals the camera-space z,
// since forward is +z; z = near then divides to -1 and z = far to 1. The two distances must
// differ. An aspect that is not positive is read as 1.
Mat4 projection_matrix(const Camera& camera, float aspect) {
    const float f = 1.0f / std::tan(deg_to_rad(camera.fov_y) * 0.5f);
    const float n = camera.near_clip, far = camera.far_clip;
    Mat4 p;
    for (float& v : p.m) v = 0;
    p.at(0, 0) = f / (aspect > 0 ? aspect : 1);
    p.at(1, 1) = f;
    p.at(2, 2) = (far + n) / (far - n);
    p.at(2, 3) = -2 * far * n / (far - n);
    p.at(3, 2) = 1;
    return p;
}

// A point is inside when -w <= x <= w, and likewise for y and z, so each side is row 3 plus or
// minus one of the other rows. Even indices take the plus side, odd ones the minus.
Frustum Frustum::from(const Mat4& m) {
    auto row = [&](int r) { return std::array<float, 4>{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
    const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Frustum f;
    const std::array<float, 4>* sides[3] = {&r0, &r1, &r2};
    for (int i = 0; i < 6; ++i) {
        const auto& s = *sides[i / 2];
        const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
        Vec3 n{r3[0] + sign * s[0], r3[1] + sign * s[1], r3[2] + sign * s[2]};
        float d = r3[3] + sign * s[3];
        const float len = n.length();
        // Normal and d are divided together so that d becomes a world distance, which
        // sphere_visible() compares with a radius.
        if (len > 0) {
            n /= len;
            d /= len;
        }
        f.planes[static_cast<size_t>(i)] = {n, d};
    }
    return f;
}

// Rejects a sphere that lies wholly behind one plane. One just outside a corner can still pass,
// which costs a needless draw but loses no shape.
bool Frustum::sphere_visible(Vec3 center, float radius) const {
    for (const Plane& p : planes)
        if (dot(p.normal, center) + p.d < -radius) return false;
    return true;
}

QualityProfile quality_profile(int level) {
    switch (level) {
        case 0: return {0.6f, 2, 1, 0.05f};
        case 1: return {0.8f, 4, 2, 0.02f};
        default: return {1.0f, 8, 2, 0.004f};
    }
}

// Uses the same exponential as the fragment shader: density 0.1 at distance 10 leaves exp(-1) =
// 0.37.
float fog_visibility(const RenderSettings& settings, float distance) {
    if (!settings.fog || !(settings.fog_density > 0)) return 1;
    return std::exp(-settings.fog_density * std::max(0.0f, distance));
}

// Keeps a short sorted list while scanning all lights once. Equal scores leave the earlier light
// ahead. Spots are judged by range alone, so one may be picked though its cone misses the sphere.
int pick_lights(const std::vector<LightData>& lights, Vec3 center, float radius, int max,
                std::array<int, max_lights_per_shape>& out) {
    max = std::clamp(max, 0, max_lights_per_shape);
    std::array<float, max_lights_per_shape> scores{};
    int count = 0;
    for (int i = 0; i < static_cast<int>(lights.size()); ++i) {
        const LightData& l = lights[static_cast<size_t>(i)];
        float score = 0;
        if (l.type == LightType::Directional) {
            score = l.intensity * 1000;  // lights everything: ahead of any local light
        } else {
            // With range 10, radius 2 and a distance of 6, reach is 12 and the score is half the
            // intensity. The test for a positive reach also avoids dividing by zero.
            const float reach = l.range + radius;
            const float d = distance(center, l.position);
            if (!(reach > 0) || d >= reach) continue;
            score = l.intensity * (1 - d / reach);
        }
        if (!(score > 0)) continue;
        // Insertion into the short list, strongest first.
        int at = count;
        while (at > 0 && scores[static_cast<size_t>(at - 1)] < score) --at;
        // A light weaker than everything in a full list is dropped.
        if (at >= max) continue;
        // In a full list the weakest entry is overwritten: with max 2 and scores 5 and 3, a new 4
        // replaces the 3.
        for (int j = std::min(count, max - 1); j > at; --j) {
            scores[static_cast<size_t>(j)] = scores[static_cast<size_t>(j - 1)];
            out[static_cast<size_t>(j)] = out[static_cast<size_t>(j - 1)];
        }
        scores[static_cast<size_t>(at)] = score;
        out[static_cast<size_t>(at)] = i;
        count = std::min(count + 1, max);
    }
    return count;
}

void build_scene_view(const Scene& scene, const RenderSettings& settings, float aspect, const QualityProfile& quality,
                      SceneView& out) {
    out.camera = find_camera(scene);
    out.view = view_matrix(out.camera);
    out.projection = projection_matrix(out.camera, aspect);
    out.view_projection = out.projection * out.view;
    out.settings = settings;
    // Clearing matters because `out` still holds the previous frame.
    out.lights.clear();
    out.items.clear();
    out.culled = 0;

    for (const Light* light : scene.find_objects_of_type<Light>()) {
        if (!light->is_active_and_enabled() || !(light->intensity > 0)) continue;
        LightData l;
        l.type = light->type;
        l.position = light->transform().position();
        l.direction = light->transform().forward();
        l.color = light->color;
        l.intensity = light->intensity;
        l.range = std::max(0.0f, light->range);
        // A spot angle of 60 gives a half angle of 30: cos_outer is 0.866, and cos_inner, at 24
        // degrees, is 0.914. The edge fades between the two.
        const float half = deg_to_rad(clamp(light->spot_angle, 0.0f, Light::max_spot_angle) * 0.5f);
        l.cos_outer = std::cos(half);
        l.cos_inner = std::cos(half * 0.8f);
        out.lights.push_back(l);
    }

    const Frustum frustum = Frustum::from(out.view_projection);
    // These conditions also keep the next line from dividing by zero or taking the log of 0.
    const bool fog_culls = settings.fog && settings.fog_density > 0 && quality.fog_cutoff > 0;
    // Solves exp(-density * distance) = cutoff for the distance: density 0.1 and cutoff 0.05 give
    // about 30.
    const float fog_reach = fog_culls ? -std::log(quality.fog_cutoff) / settings.fog_density : 0;
    for (const MeshRenderer* renderer : scene.find_objects_of_type<MeshRenderer>()) {
        if (!renderer->is_active_and_enabled()) continue;
        DrawItem item;
        item.shape = renderer->shape;
        // The collider fit is applied first, inside the object, and the object's transform after
        // it.
        item.model = renderer->transform().local_to_world_matrix() * shape_fit(renderer->object(), renderer->shape);
        item.center = item.model.translation();
        item.radius = shape_radius(item.shape) * max_scale(item.model);
        item.depth = distance(item.center, out.camera.position);
        if (!frustum.sphere_visible(item.center, item.radius) || (fog_culls && item.depth - item.radius > fog_reach)) {
            ++out.culled;
            continue;
        }
        item.material = renderer->drawn_material();
        // Slot 0 is not an overlay. Null entries are skipped here, because draw_item() would paint
        // them as a plain material.
        for (size_t i = 1; i < renderer->materials.size(); ++i)
            if (const Material* m = renderer->materials[i].get()) item.overlays.push_back(m);
        item.transparent = item.material && item.material->color.a < 1;
        item.light_count = pick_lights(out.lights, item.center, item.radius, quality.max_lights, item.lights);
        out.items.push_back(std::move(item));
    }
    // Near opaque shapes go first so the depth test can reject pixels behind them; transparent
    // ones go far to near so each blends over what lies behind it. Opaque at 9 and 2 with
    // transparent at 3 and 8 become 2, 9, 8, 3.
    std::sort(out.items.begin(), out.items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        return a.transparent ? a.depth > b.depth : a.depth < b.depth;
    });
}

}  // namespace nw::frontend
