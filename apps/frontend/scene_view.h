#pragma once
// SceneView: what the 3D picture of one frame holds, worked out from the scene on the CPU so
// it can be tested without a GL context: the camera, the lights that are on, and the shapes to
// draw (inside the view, not lost in fog) with the lights that reach each one.
//
// The camera is the object tagged "MainCamera", else the active object named "Camera" (the
// player prefab's), else the object tagged "Player" seen from 1.6 m above its feet, else a
// view from (0, 1.6, 0) along +z.
//
// A greybox shape takes its size from a collider of the same kind on its object (a Box from a
// BoxCollider's size and centre, a Sphere from a SphereCollider's radius), so what is drawn
// and what is walked into match; the object's scale applies on top.

#include <array>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/math.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"

namespace nw {
class Scene;
}

namespace nw::frontend {

struct Camera {
    Vec3 position{0, 1.6f, 0};
    Quat rotation;
    float fov_y = 60;  // degrees
    float near_clip = 0.05f;
    float far_clip = 400;
};

Camera find_camera(const Scene& scene);
// World to camera: x right, y up, z forward (the engine's left-handed axes).
Mat4 view_matrix(const Camera& camera);
// Camera space to GL clip space (depth -1 at the near plane, 1 at the far one).
Mat4 projection_matrix(const Camera& camera, float aspect);

struct Plane {
    Vec3 normal;
    float d = 0;  // inside when dot(normal, p) + d >= 0
};

struct Frustum {
    std::array<Plane, 6> planes;
    static Frustum from(const Mat4& view_projection);
    bool sphere_visible(Vec3 center, float radius) const;
};

// What each quality level draws (0 Low, 1 Medium, 2 High; other numbers read as High).
struct QualityProfile {
    float resolution_scale = 1;  // of the 3D picture; the UI is always drawn at full size
    int max_lights = 8;          // per shape
    int shape_detail = 2;        // segments of spheres and capsules
    // Shapes whose nearest point the fog hides to below this fraction are not drawn.
    float fog_cutoff = 0.004f;
};
QualityProfile quality_profile(int level);

inline constexpr int max_lights_per_shape = 8;

struct LightData {
    LightType type = LightType::Point;
    Vec3 position;
    Vec3 direction{0, 0, 1};  // where the light shines (directional and spot)
    Color color = Color::white();
    float intensity = 1;
    float range = 10;
    float cos_outer = 0;  // spot: cosine of half the cone
    float cos_inner = 0;  // spot: where the edge's fade starts
};

struct DrawItem {
    Mat4 model;
    MeshShape shape = MeshShape::Box;
    const Material* material = nullptr;        // nullptr: plain white "Lit"
    std::vector<const Material*> overlays;     // further materials, drawn over it in order
    Vec3 center;
    float radius = 0;                          // world bounding sphere
    float depth = 0;                           // distance from the camera
    std::array<int, max_lights_per_shape> lights{};  // indices into SceneView::lights
    int light_count = 0;
    bool transparent = false;                  // main colour's alpha below 1
};

struct SceneView {
    Camera camera;
    Mat4 view, projection, view_projection;
    RenderSettings settings;
    std::vector<LightData> lights;
    std::vector<DrawItem> items;  // opaque ones first (near to far), then transparent (far to near)
    int culled = 0;               // shapes left out: outside the view or lost in fog
};

// Rebuilds `out` for this frame (its vectors are reused).
void build_scene_view(const Scene& scene, const RenderSettings& settings, float aspect, const QualityProfile& quality,
                      SceneView& out);

// The `max` lights that light a sphere most, strongest first, into `out`; returns how many.
int pick_lights(const std::vector<LightData>& lights, Vec3 center, float radius, int max,
                std::array<int, max_lights_per_shape>& out);

// How much of a surface's colour is left at `distance` through exponential fog (1: no fog).
float fog_visibility(const RenderSettings& settings, float distance);

}  // namespace nw::frontend
