#pragma once
// KeyController: a key pick-up. When the player touches it, its door gets the key, the text
// "Key Acquired" is shown and the key's object is switched off. A key without a door does
// nothing.

#include "door_kit/doors/door_controller.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/text.h"

namespace nw::game {

class KeyController : public nw::Component {
    NW_COMPONENT(KeyController)

    nw::Ref<nw::BoxCollider> keyCollider;  // this object's own, made a trigger before the first frame
    nw::Ref<nw::RigidBody> keyRB;          // unused
    nw::Ref<nw::Text> txtToDisplay;
    nw::Ref<DoorController> DC;            // the door this key opens

    void on_start() override;
    void on_trigger_enter(nw::Collider& other) override;
};

}  // namespace nw::game
