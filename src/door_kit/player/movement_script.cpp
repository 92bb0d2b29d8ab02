/*
 * Drives the body in one pass per frame: the velocity left from before is cut to the limit, then
 * the axes either push the body or zero its velocity. The cut comes before this frame's pushes, so
 * their effect is limited on a later frame. on_frame uses rb untested, so the object needs a rigid
 * body when on_start runs.
 */
#include "door_kit/player/movement_script.h"

#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"

namespace nw::game {

void MovementScript::describe(nw::Describe<MovementScript>& d) {
    d.field("speed", &MovementScript::speed);
    d.state("can_control", &MovementScript::can_control);
    d.state("rb", &MovementScript::rb);
    d.op("EnableMovement", &MovementScript::EnableMovement);
    d.op("DisableMovement", &MovementScript::DisableMovement);
}

void MovementScript::on_start() {
    rb = object().get_component<nw::RigidBody>();
    can_control = true;
}

void MovementScript::on_frame() {
    // The whole velocity, the vertical part included, is held at max_speed or less.
    const nw::Vec3 v = rb->velocity();
    if (v.length() > max_speed) rb->set_velocity(v.normalized() * max_speed);
    // Returning here also skips the jump test, so Space does nothing while control is off.
    if (!can_control) {
        rb->set_velocity(nw::Vec3::zero());
        return;
    }
    const nw::Input& input = engine().input();
    const float h = input.get_axis_raw("Horizontal");
    const float fwd = input.get_axis_raw("Vertical");
    if (h != 0 || fwd != 0) {
        const float dt = engine().clock().delta_time();
        // Scaling by the frame time keeps the push per second independent of the frame rate: speed
        // 10 and a 0.02 s frame give 0.2 per unit of input.
        rb->add_relative_force({h * speed * dt, 0, fwd * speed * dt}, nw::ForceMode::Impulse);
    } else {
        rb->set_velocity(nw::Vec3::zero());
    }
    if (input.get_key_down(nw::Key::Space)) rb->add_relative_force({0, jump_impulse, 0}, nw::ForceMode::Impulse);
}

}  // namespace nw::game
