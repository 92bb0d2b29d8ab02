#include "door_kit/player/player_movement.h"

#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"

namespace nw::game {

void PlayerMovement::describe(nw::Describe<PlayerMovement>& d) {
    d.state("playerRigidbody", &PlayerMovement::playerRigidbody);
    d.field("playerMovingSpeed", &PlayerMovement::playerMovingSpeed);
    d.field("strafeSpeed", &PlayerMovement::strafeSpeed);
    d.state("moving", &PlayerMovement::moving);
    d.state("strafe", &PlayerMovement::strafe);
    d.field("cam", &PlayerMovement::cam);
    d.state("xRot", &PlayerMovement::xRot);
    d.state("yRot", &PlayerMovement::yRot);
    d.field("horizontalSensitivity", &PlayerMovement::horizontalSensitivity);
    d.field("verticalSensitivity", &PlayerMovement::verticalSensitivity);
    d.field("rotationLimit", &PlayerMovement::rotationLimit);
    d.state("runSpeed", &PlayerMovement::runSpeed);
    d.field("runMultiplier", &PlayerMovement::runMultiplier);
}

void PlayerMovement::on_start() { playerRigidbody = object().get_component<nw::RigidBody>(); }

void PlayerMovement::on_frame() {
    const nw::Input& input = engine().input();
    yRot = input.get_axis("Mouse X") * horizontalSensitivity;
    xRot += input.get_axis("Mouse Y") * verticalSensitivity;
    // A negative limit from scene data would make an empty range: its size counts.
    const float limit = std::fabs(rotationLimit);
    xRot = nw::clamp(xRot, -limit, limit);
    cam->transform().set_local_euler_angles({-xRot, 0, 0});
    transform().rotate({0, yRot, 0});
    moving = -(input.get_axis("Vertical") * playerMovingSpeed);
    strafe = -(input.get_axis("Horizontal") * strafeSpeed);
    runSpeed = input.get_key(nw::Key::LeftShift) ? runMultiplier : 1.0f;
}

void PlayerMovement::on_physics_step() {
    nw::RigidBody& body = *playerRigidbody;
    const nw::Vec3 force{-strafe * runSpeed, 0, -moving * runSpeed};
    body.add_relative_force(force, nw::ForceMode::Force);
    // The limit holds for the velocity the body leaves this step with: a force shows in the
    // velocity only during the step, so the velocity this force will add is counted in
    // (gravity and contacts are left to the step).
    const float limit = std::fabs(walk_speed_limit * runSpeed);
    nw::Vec3 gain;
    if (!body.is_kinematic && body.mass > 0)
        gain = body.transform().rotation() * force * (engine().clock().delta_time() / body.mass);
    const nw::Vec3 next = body.velocity() + gain;
    if (next.length() > limit) body.set_velocity(next.normalized() * limit - gain);
}

}  // namespace nw::game
