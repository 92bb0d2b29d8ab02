// Which colliders of a scene its navigation mesh is baked from, and how their transforms,
// sizes and shapes place them.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace nw::test {
namespace {

NavWorld& world_of(Engine& engine) {
    if (NavWorld* world = engine.service<NavWorld>()) return *world;
    // The engine takes ownership. Calling this for its effect alone, to make sure that a
    // navigation world exists, is fine too.
    return *static_cast<NavWorld*>(engine.add_service(std::make_unique<NavWorld>()));
}

SceneObject* add_floor(Scene& scene) {
    SceneObject* floor = scene.create_object("floor");
    // A box 1 m thick centred at -0.5 puts the walking surface at height 0. It reaches 15 m each
    // way, so the spot at (5, 5) is far from any edge.
    floor->transform().set_position({0, -0.5f, 0});
    floor->add_component<BoxCollider>()->set_size({30, 1, 30});
    return floor;
}

TEST(NavGeometry, TheMeshIsBakedFromTheScenesStaticSolidColliders) {
    const Vec3 spot{5, 0, 5};  // where each case puts its collider
    // pushed_out is the collider's half width plus the agent radius: a 2 m box gives 1 + 0.5 =
    // 1.5. A collider that must be left out expects 0, since the floor under it stays whole.
    struct Case {
        std::function<void(Scene&)> build;
        Vec3 probe;        // a floor point, relative to the spot
        float pushed_out;  // how far from the probe the nearest mesh point must be; 0: the probe is on the mesh
        const char* why;
    };
    // An offset of 1 m up rests a 2 m high shape on the floor. Without one the object's centre
    // would be level with the surface.
    auto object_at = [spot](Scene& s, Vec3 offset = {}) {
        SceneObject* o = s.create_object("thing");
        o->transform().set_position(spot + offset);
        return o;
    };
    const Case cases[] = {
        {[&](Scene& s) { object_at(s, {0, 1, 0})->add_component<BoxCollider>()->set_size({2, 2, 2}); },
         {}, 1.5f, "a box, plus the agent radius round it"},
        {[&](Scene& s) {
             SceneObject* o = object_at(s, {0, 1, 0});
             // The box keeps its own size, so the doubled scale must yield the same 1.5 m as the 2
             // m box before it.
             o->transform().set_local_scale({2, 2, 2});
             o->add_component<BoxCollider>();
         },
         {}, 1.5f, "a unit box scaled by its object"},
        {[&](Scene& s) {
             SceneObject* o = object_at(s, {0, 1, 0});
             // Unturned, the box would reach just 0.25 m along z and miss the probe at 2.5.
             // Turned, it covers 3 m that way, and the short way out is sideways: 0.25 + 0.5 =
             // 0.75.
             o->transform().set_euler_angles({0, 90, 0});
             o->add_component<BoxCollider>()->set_size({6, 2, 0.5f});
         },
         {0, 0, 2.5f}, 0.75f, "a long box turned to lie along z"},
        {[&](Scene& s) {
             auto* box = object_at(s, {0, 1, 0})->add_component<BoxCollider>();
             box->set_size({1, 2, 1});
             // The probe moves along to x = 3. If the centre were ignored, the floor there would
             // be free and the probe would not be pushed out.
             box->set_center({3, 0, 0});
         },
         {3, 0, 0}, 1.0f, "a box off its object's centre"},
        {[&](Scene& s) { object_at(s, {0, 1, 0})->add_component<SphereCollider>()->set_radius(1); },
         {}, 1.5f, "a sphere, as its bounding box"},
        {[&](Scene& s) {
             auto* capsule = object_at(s, {0, 0.5f, 0})->add_component<CapsuleCollider>();
             // Lying down it reaches 2.5 m each way from its middle and so covers the probe at x =
             // 2, which an upright capsule would leave free.
             capsule->set_height(5);
             capsule->set_direction(0);
         },
         {2, 0, 0}, 1.0f, "a capsule lying along x"},
        {[&](Scene& s) {
             auto* box = object_at(s, {0, 1, 0})->add_component<BoxCollider>();
             box->set_size({2, 2, 2});
             box->set_is_trigger(true);
         },
         {}, 0, "a trigger does not block"},
        {[&](Scene& s) {
             SceneObject* o = object_at(s, {0, 1, 0});
             o->add_component<BoxCollider>()->set_size({2, 2, 2});
             o->add_component<RigidBody>();
         },
         {}, 0, "a crate with a rigid body moves: not part of the level"},
        {[&](Scene& s) {
             SceneObject* cart = object_at(s, {0, 1, 0});
             cart->add_component<RigidBody>()->is_kinematic = true;
             // The collider and the rigid body are on different objects, so the search has to go
             // up through the parents. A kinematic body counts as moving too.
             SceneObject* part = s.create_object("part", cart);
             part->add_component<BoxCollider>()->set_size({2, 2, 2});
         },
         {}, 0, "a collider under a parent's rigid body moves with it"},
        {[&](Scene& s) {
             auto* box = object_at(s, {0, 1, 0})->add_component<BoxCollider>();
             box->set_size({2, 2, 2});
             box->set_enabled(false);
         },
         {}, 0, "a disabled collider"},
        {[&](Scene& s) {
             SceneObject* o = object_at(s, {0, 1, 0});
             o->add_component<BoxCollider>()->set_size({2, 2, 2});
             o->set_active(false);
         },
         {}, 0, "a collider on an inactive object"},
        {[&](Scene& s) {
             SceneObject* o = object_at(s, {0, 1, 0});
             o->add_component<CapsuleCollider>();
             // There is no rigid body here: the agent alone must keep the capsule out, or it would
             // cut a hole in the mesh under its own feet.
             o->add_component<NavAgent>();
         },
         {}, 0, "an agent's own collider moves with it"},
    };
    type_of<NavAgent>();
    for (const Case& c : cases) {
        // Everything is set up afresh for each case, so a collider from one cannot block the floor
        // of the next.
        CaptureSink capture;
        Engine engine;
        Scene& scene = engine.reset_scene("Colliders");
        NavWorld& world = world_of(engine);
        add_floor(scene);
        c.build(scene);
        ASSERT_EQ(world.rebake(scene), NavStatus::Ok) << c.why;

        const Vec3 probe = spot + c.probe;
        const NavPoint at = world.mesh().nearest_point(probe);
        ASSERT_TRUE(at.ok()) << c.why;
        // Measured across the floor only, so a small difference in height between the mesh and the
        // probe does not count as being pushed out.
        const float moved = std::hypot(at.position.x - probe.x, at.position.z - probe.z);
        // A free probe must be hit almost exactly. A blocked one may fall short by one cell,
        // because the mesh follows the edge of an obstacle only to the size of its cells.
        if (c.pushed_out == 0)
            EXPECT_LT(moved, 0.01f) << c.why;
        else
            EXPECT_GE(moved, c.pushed_out - NavBakeSettings{}.cell_size) << c.why;
    }
}

TEST(NavGeometry, AnAgentDrivesItsOwnColliderWhileItIsInTheCrowd) {
    type_of<NavAgent>();
    Engine engine;
    Scene& scene = engine.reset_scene("Colliders");
    // Called for its effect: the agent added below needs a navigation world to join. No mesh is
    // baked, so driving the collider does not depend on one.
    world_of(engine);
    SceneObject* o = scene.create_object("walker");
    CapsuleCollider* body = o->add_component<CapsuleCollider>();
    EXPECT_FALSE(body->driven_kinematically());
    NavAgent* agent = o->add_component<NavAgent>();
    EXPECT_TRUE(body->driven_kinematically()) << "so it sets off triggers";
    agent->set_enabled(false);
    // No frame runs between these steps, so the collider has to follow the agent's state at once.
    EXPECT_FALSE(body->driven_kinematically()) << "left alone, it is a static collider again";
}

TEST(NavGeometry, TheSceneStartBakesFromCollidersAndAgentsGoRoundThem) {
    type_of<NavAgent>();
    Engine engine;
    Scene& scene = engine.reset_scene("Colliders");
    NavWorld& world = world_of(engine);
    add_floor(scene);
    SceneObject* wall = scene.create_object("wall");
    wall->transform().set_position({0, 1, 0});
    // The scale turns a unit box into a wall 12 m long, 2 m high and 0.4 m thick. Centred at
    // height 1, it stands on the floor.
    wall->transform().set_local_scale({12, 2, 0.4f});
    wall->add_component<BoxCollider>();
    SceneObject* walker = scene.create_object("walker");
    walker->transform().set_position({0, 0, -5});
    NavAgent* agent = walker->add_component<NavAgent>();
    // Asked for before there is a mesh. The agent keeps it and sets off once the bake below is
    // done.
    agent->set_destination({0, 0, 5});

    // Called directly in place of a real scene start. It has to gather the colliders and bake by
    // itself, as no bake is asked for here.
    world.scene_started(scene);
    ASSERT_FALSE(world.mesh().empty());
    const NavPath path = world.mesh().find_path({0, 0, -5}, {0, 0, 5});
    ASSERT_TRUE(path.ok());
    // The way round the end is 2 * hypot(6.5, 5), or about 16.4 m, against 10 m straight through.
    // A wall left at its unscaled size would give a much shorter path.
    EXPECT_GT(path.length(), 16.0f) << "round the scaled wall";
    // Stops early on arrival. The 15 second limit is ample for about 16 m and keeps a stuck agent
    // from looping forever.
    for (int i = 0; i < 15 * 60 && distance(walker->transform().position(), {0, 0, 5}) > 0.05f; ++i)
        engine.run_frame(1.0 / 60);
    EXPECT_LT(distance(walker->transform().position(), {0, 0, 5}), 0.05f);
}

}  // namespace
}  // namespace nw::test
