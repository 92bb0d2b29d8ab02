#pragma once
// PlayerMovement: look and walk in one component. Each frame it reads the smoothed axes: yaw
// turns this object, pitch (held within +-rotationLimit) turns the camera, and the walk and
// strafe inputs are stored; each physics step pushes the body with a force in its own frame and
// holds its speed at 2, or 2 x runMultiplier while left Shift is held.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/physics/rigid_body.h"

namespace nw {
class SceneObject;
}

namespace nw::game {

class PlayerMovement : public nw::Component {
    NW_COMPONENT(PlayerMovement)

    static constexpr float walk_speed_limit = 2.0f;

    nw::Ref<nw::RigidBody> playerRigidbody;  // this object's body, taken before the first frame
    float playerMovingSpeed = 10;            // forward force per unit of input
    float strafeSpeed = 5;                   // sideways force per unit of input
    float moving = 0;                        // -(forward input x playerMovingSpeed)
    float strafe = 0;                        // -(sideways input x strafeSpeed)
    nw::Ref<nw::SceneObject> cam;            // the camera object that pitches
    float xRot = 0;                          // accumulated pitch, degrees
    float yRot = 0;                          // this frame's yaw step, degrees
    float horizontalSensitivity = 2;
    float verticalSensitivity = 2;
    float rotationLimit = 0;                 // pitch limit both ways; 0 keeps the view level
    float runSpeed = 1;                      // current run factor
    float runMultiplier = 2;                 // run factor while left Shift is held

    void on_start() override;
    void on_frame() override;
    void on_physics_step() override;
};

}  // namespace nw::game
