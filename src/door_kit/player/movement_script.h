#pragma once
// MovementScript: first-person walking with impulses on the object's rigid body. The body's
// speed is held at 2 or less every frame; without input (or while disabled) it stops at once,
// in the air too. Space jumps.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/physics/rigid_body.h"

namespace nw::game {

class MovementScript : public nw::Component {
    NW_COMPONENT(MovementScript)

    static constexpr float max_speed = 2.0f;
    static constexpr float jump_impulse = 20.0f;

    float speed = 10;              // impulse per unit of input per second
    bool can_control = false;      // set before the first frame
    nw::Ref<nw::RigidBody> rb;     // this object's body, taken before the first frame

    void EnableMovement() { can_control = true; }
    void DisableMovement() { can_control = false; }

    void on_start() override;
    void on_frame() override;
};

}  // namespace nw::game
