#pragma once
// Shared moves for tests of trigger volumes at the origin: objects that start far outside
// (x = 20) on kinematic bodies, step in or out in one frame, and a tap of the use button.

#include <string>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace nw::test {

inline constexpr double volume_frame_dt = 0.02;

// A kinematic, gravity-free body named `name` with tag `tag`, at x = 20; with a 0.5 m box
// collider when `with_box` (otherwise give it a collider on a child).
inline SceneObject* make_mover(Scene& scene, const std::string& name, const std::string& tag, bool with_box = true) {
    SceneObject* o = scene.create_object(name);
    o->set_tag(tag);
    o->transform().set_position({20, 0, 0});
    if (with_box) o->add_component<BoxCollider>()->set_size({0.5f, 0.5f, 0.5f});
    auto* body = o->add_component<RigidBody>();
    body->is_kinematic = true;
    body->use_gravity = false;
    return o;
}

// Moves `o` to the origin (into the volume) and runs one frame.
inline void walk_in(Engine& engine, SceneObject* o) {
    o->transform().set_position({0, 0, 0});
    engine.run_frame(volume_frame_dt);
}

// Moves `o` back to x = 20 and runs one frame.
inline void walk_out(Engine& engine, SceneObject* o) {
    o->transform().set_position({20, 0, 0});
    engine.run_frame(volume_frame_dt);
}

// One frame in which "Fire2" went down and up again (a short tap).
inline void press_use(Engine& engine) {
    engine.input().set_button("Fire2", true);
    engine.input().set_button("Fire2", false);
    engine.run_frame(volume_frame_dt);
}

}  // namespace nw::test
