/*
 * Holds what code asks of a body until the physics world reads it. The setters, forces, moves and
 * sleep requests only write state_, and nothing here advances the simulation. A body reaches the
 * world through on_enable, which looks up the service and keeps the pointer that on_disable and
 * the destructor use later. Field values can be changed directly, so add_force runs check_fields
 * before it uses the mass.
 */
#include "platform/physics/rigid_body.h"

#include <cmath>

#include "platform/core/engine_context.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"

namespace nw {

void RigidBody::describe(Describe<RigidBody>& d) {
    d.field("mass", &RigidBody::mass);
    d.field("drag", &RigidBody::drag);
    d.field("angular_drag", &RigidBody::angular_drag);
    d.field("use_gravity", &RigidBody::use_gravity);
    d.field("is_kinematic", &RigidBody::is_kinematic);
    d.field("freeze_rotation", &RigidBody::freeze_rotation);
    d.field("freeze_rotation_x", &RigidBody::freeze_rotation_x);
    d.field("freeze_rotation_y", &RigidBody::freeze_rotation_y);
    d.field("freeze_rotation_z", &RigidBody::freeze_rotation_z);
    d.state_get("velocity", &RigidBody::velocity);
    d.state_get("angular_velocity", &RigidBody::angular_velocity);
    d.op("sleep", &RigidBody::sleep);
    d.op("wake_up", &RigidBody::wake_up);
}

RigidBody::~RigidBody() {
    // on_disable does not clear world_ itself, so a disabled body can still reach forget here. A
    // body that was never enabled has a null world_ and skips the call.
    if (world_) world_->forget(*this);
}

void RigidBody::set_velocity(Vec3 velocity) { state_.velocity = velocity; }

void RigidBody::set_angular_velocity(Vec3 radians_per_second) { state_.angular_velocity = radians_per_second; }

void RigidBody::add_force(Vec3 force, ForceMode mode) {
    if (is_kinematic) return;
    // Must come before the switch: Impulse divides by mass, and a mass of 0 would make the
    // velocity infinite or NaN.
    check_fields();
    switch (mode) {
        case ForceMode::Force: state_.force += force; break;
        // Scaled by mass because state_.force is a force: an acceleration of 3 on a mass of 2 is
        // stored as 6.
        case ForceMode::Acceleration: state_.force += force * mass; break;
        // An impulse of 10 on a mass of 2 adds 5 m/s at once.
        case ForceMode::Impulse: state_.velocity += force / mass; break;
        case ForceMode::VelocityChange: state_.velocity += force; break;
    }
}

void RigidBody::add_relative_force(Vec3 force, ForceMode mode) { add_force(transform().rotation() * force, mode); }

void RigidBody::move_position(Vec3 position) { state_.move_position = position; }

void RigidBody::move_rotation(Quat rotation) { state_.move_rotation = rotation.normalized(); }

void RigidBody::sleep() {
    // Each request clears the opposite one, so the last call before the step wins.
    state_.sleep_requested = true;
    state_.wake_requested = false;
}

void RigidBody::wake_up() {
    state_.wake_requested = true;
    state_.sleep_requested = false;
}

void RigidBody::report_field(const char* field, float was, float used) const {
    log::errorf("Scene '{}', object '{}': RigidBody '{}' is {}; using {}", scene().name(), object().name(), field, was,
                used);
}

void RigidBody::check_fields() {
    // Written as !(mass > 0) so that NaN fails too; isfinite then catches infinity.
    if (!(mass > 0) || !std::isfinite(mass)) {
        report_field("mass", mass, 1);
        mass = 1;
    }
    for (auto [name, value] : {std::pair{"drag", &drag}, std::pair{"angular_drag", &angular_drag}}) {
        if (*value >= 0 && std::isfinite(*value)) continue;
        // A finite value that gets here is negative, so its sign is flipped: -0.5 becomes 0.5. NaN
        // and infinity become 0.
        const float used = std::isfinite(*value) ? -*value : 0.0f;
        report_field(name, *value, used);
        *value = used;
    }
}

void RigidBody::on_enable() {
    world_ = engine().service<PhysicsWorld>();
    if (world_) world_->add_body(*this);
}

void RigidBody::on_disable() {
    if (PhysicsWorld* world = world_) world->remove_body(*this);
}

}  // namespace nw
