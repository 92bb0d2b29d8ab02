// What the 3D picture of a frame holds: the camera the window looks through, the shapes left
// out of it (outside the view, lost in fog), the size a greybox takes from its collider, and
// which lights reach each shape.

#include <gtest/gtest.h>

#include "frontend/scene_view.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"

namespace nw::frontend {
namespace {

// Places a few objects in a scene, turns it into a SceneView with build_scene_view, and checks
// which draw items and lights come out; camera choice, light picking and fog are also checked
// through their own functions. Shapes made here have a MeshRenderer and no collider, so they are
// unit cubes reaching 0.5 to each side of their position. The culling and size tests tag an object
// "MainCamera" and leave it at the origin, because their coordinates are meant to be seen from
// there. Draw items are traced back to scene objects by position, so shapes in one scene must
// stand apart.
SceneObject* shape_at(Scene& scene, const char* name, Vec3 position) {
    SceneObject* o = scene.create_object(name);
    o->transform().set_position(position);
    o->add_component<MeshRenderer>();
    return o;
}

// Compares positions because the lookup goes from a scene object to its draw item by place alone.
// A name that is not in the scene also gives nullptr, so a misspelt name looks the same as a
// culled shape. The result points into view.items and must be used before the view is built again.
const DrawItem* item_named(const SceneView& view, const Scene& scene, const char* name) {
    const SceneObject* o = scene.find(name);
    for (const DrawItem& item : view.items)
        if (o && approx_equal(item.center, o->transform().position(), 1e-3f)) return &item;
    return nullptr;
}

TEST(SceneView, TheCameraIsTheTaggedOneElseTheNamedOneElseThePlayersEyes) {
    struct Case {
        const char* tag_main;   // object tagged "MainCamera" (nullptr: none)
        const char* named;      // object named "Camera"
        const char* player;     // object tagged "Player"
        Vec3 expected;
        const char* why;
    } cases[] = {
        {"main", "Camera", "player", {1, 2, 3}, "the tagged camera wins"},
        {nullptr, "Camera", "player", {4, 5, 6}, "the player prefab's camera"},
        {nullptr, nullptr, "player", {7, 1.6f, 9}, "the player's eyes, 1.6 m above its feet"},
        {nullptr, nullptr, nullptr, {0, 1.6f, 0}, "nothing to look through"},
    };
    for (const Case& c : cases) {
        // A new engine for each row keeps the objects of the row before from being found as a
        // camera.
        Engine engine;
        Scene& scene = engine.reset_scene("Cameras");
        if (c.tag_main) {
            SceneObject* o = scene.create_object(c.tag_main);
            o->set_tag("MainCamera");
            o->transform().set_position({1, 2, 3});
        }
        // This object gets no tag, so only its name can make it the camera.
        if (c.named) scene.create_object(c.named)->transform().set_position({4, 5, 6});
        if (c.player) {
            SceneObject* o = scene.create_object(c.player);
            o->set_tag("Player");
            // The feet are at height 0, so the expected {7, 1.6, 9} comes wholly from the eye
            // height added to y.
            o->transform().set_position({7, 0, 9});
        }
        EXPECT_TRUE(approx_equal(find_camera(scene).position, c.expected)) << c.why;
    }
}

TEST(SceneView, ShapesOutsideTheViewOrLostInFogAreLeftOut) {
    Engine engine;
    Scene& scene = engine.reset_scene("Culling");
    scene.create_object("eye")->set_tag("MainCamera");  // at the origin, looking along +z
    shape_at(scene, "ahead", {0, 0, 5});
    shape_at(scene, "behind", {0, 0, -5});
    shape_at(scene, "far left", {-40, 0, 5});       // well outside a 60 degree view
    // At depth 5 the view is 5 * tan(30°) * 16/9 = 5.13 wide to each side, so the centre at 5.5 is
    // out. The cube's inner far corner is at x -5, depth 5.5, where the limit is 5.65, so it is
    // in.
    shape_at(scene, "edge", {-5.5f, 0, 5});          // its centre just outside, a corner inside
    shape_at(scene, "in the fog", {0, 0, 120});

    RenderSettings clear;
    SceneView view;
    build_scene_view(scene, clear, 16.0f / 9, quality_profile(2), view);
    EXPECT_NE(item_named(view, scene, "ahead"), nullptr);
    EXPECT_NE(item_named(view, scene, "edge"), nullptr) << "a shape partly in view is drawn";
    EXPECT_NE(item_named(view, scene, "in the fog"), nullptr) << "no fog: far shapes are drawn";
    EXPECT_EQ(item_named(view, scene, "behind"), nullptr);
    EXPECT_EQ(item_named(view, scene, "far left"), nullptr);
    EXPECT_EQ(view.culled, 2);

    RenderSettings foggy;
    foggy.fog = true;
    foggy.fog_density = 0.1f;  // High draws until 0.4% is left: 55 m
    // Fills the same view a second time. The count below is 3 and not 2 + 3, so each build starts
    // its items and its culled count afresh.
    build_scene_view(scene, foggy, 16.0f / 9, quality_profile(2), view);
    EXPECT_EQ(item_named(view, scene, "in the fog"), nullptr);
    EXPECT_NE(item_named(view, scene, "ahead"), nullptr);
    EXPECT_EQ(view.culled, 3);
}

TEST(SceneView, AGreyboxTakesItsSizeFromItsCollider) {
    Engine engine;
    Scene& scene = engine.reset_scene("Sizes");
    scene.create_object("eye")->set_tag("MainCamera");
    SceneObject* wall = shape_at(scene, "wall", {0, 0, 10});
    auto* box = wall->add_component<BoxCollider>();
    box->set_size({4, 3, 0.5f});
    // Half of the height 3 is 1.5, so this centre makes the box stand on the object's position
    // instead of being sunk halfway into it.
    box->set_center({0, 1.5f, 0});
    wall->transform().set_local_scale({2, 1, 1});
    shape_at(scene, "plain", {3, 0, 10});

    SceneView view;
    build_scene_view(scene, RenderSettings{}, 1, quality_profile(2), view);
    // The eye has no MeshRenderer and gives no item. The count must hold before the loop, which
    // would check nothing on an empty list.
    ASSERT_EQ(view.items.size(), 2u);
    for (const DrawItem& item : view.items) {
        // The shape without a collider is known by its translation; whatever else is in the list
        // is taken to be the wall.
        if (approx_equal(item.model.translation(), Vec3{3, 0, 10})) {
            EXPECT_TRUE(approx_equal(item.model, Mat4::trs({3, 0, 10}, Quat::identity(), Vec3::one())));
        } else {
            // The collider's size and centre, then the object's own scale.
            EXPECT_TRUE(approx_equal(item.model.transform_point({0.5f, 0.5f, 0.5f}), Vec3{4, 3, 10.25f}));
            // For x, -0.5 * 4 = -2, doubled by the object's scale to -4. For y, -0.5 * 3 + 1.5 =
            // 0. For z, 10 - 0.5 * 0.5 = 9.75.
            EXPECT_TRUE(approx_equal(item.model.transform_point({-0.5f, -0.5f, -0.5f}), Vec3{-4, 0, 9.75f}));
        }
    }
}

TEST(SceneView, EachShapeGetsTheLightsThatReachItStrongestFirst) {
    auto light = [](LightType type, Vec3 at, float intensity, float range) {
        LightData l;
        l.type = type;
        l.position = at;
        l.intensity = intensity;
        l.range = range;
        return l;
    };
    // The numbers are indices into this list, and the expected results name lights by them, so
    // inserting or reordering a light means renumbering the cases.
    const std::vector<LightData> lights = {
        light(LightType::Point, {0, 0, 2}, 1, 5),        // 0: near
        light(LightType::Point, {0, 0, 20}, 5, 5),       // 1: too far away to reach
        light(LightType::Spot, {0, 0, 4}, 1, 10),        // 2: in reach, farther than 0
        light(LightType::Directional, {}, 0.5f, 0),      // 3: reaches everything
        light(LightType::Point, {0, 0, 1}, 0, 5),        // 4: intensity 0 lights nothing
    };
    struct Case {
        int max;
        std::vector<int> expected;
        const char* why;
    } cases[] = {
        {8, {3, 0, 2}, "the directional light first, then by how much each lights the shape"},
        {2, {3, 0}, "the quality level's limit keeps the strongest"},
        {0, {}, "no lights at all"},
    };
    for (const Case& c : cases) {
        std::array<int, max_lights_per_shape> picked{};
        const int n = pick_lights(lights, {0, 0, 0}, 0.5f, c.max, picked);
        // Only the first n entries were picked; the rest of the fixed array is still zero and
        // would read as light 0.
        EXPECT_EQ(std::vector<int>(picked.begin(), picked.begin() + n), c.expected) << c.why;
    }
}

// Each light but the first fails for one reason of its own, so a count of 1 means that all three
// reasons are honoured.
TEST(SceneView, OnlyLiveLightsWithIntensityCount) {
    Engine engine;
    Scene& scene = engine.reset_scene("Lights");
    auto add = [&](const char* name, bool enabled, float intensity) {
        Light* l = scene.create_object(name)->add_component<Light>();
        l->intensity = intensity;
        l->set_enabled(enabled);
        return l;
    };
    add("on", true, 1);
    add("off", false, 1);
    add("dark", true, 0);
    Light* inactive = add("inactive", true, 1);
    // The component itself stays enabled here; it is the inactive object that must keep the light
    // out, unlike "off" above.
    inactive->object().set_active(false);
    SceneView view;
    build_scene_view(scene, RenderSettings{}, 1, quality_profile(2), view);
    EXPECT_EQ(view.lights.size(), 1u);
}

TEST(SceneView, FogHidesWithDistance) {
    RenderSettings s;
    EXPECT_FLOAT_EQ(fog_visibility(s, 100), 1) << "fog off";
    s.fog = true;
    s.fog_density = 0.1f;
    EXPECT_FLOAT_EQ(fog_visibility(s, 0), 1);
    // Density 0.1 times distance 10 is 1, so exp(-1), about 0.37, of the shape's own colour is
    // left.
    EXPECT_NEAR(fog_visibility(s, 10), std::exp(-1.0f), 1e-6f);
    EXPECT_LT(fog_visibility(s, 20), fog_visibility(s, 10));
}

}  // namespace
}  // namespace nw::frontend
