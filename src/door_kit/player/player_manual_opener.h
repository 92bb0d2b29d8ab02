#pragma once
// PlayerManualOpener: the interaction ray. Sits on the object that looks; every frame it casts
// a ray of `check_distance` along that object's forward axis against the layers of
// `what_to_hit`, and tells the object it comes to rest on "CanInteract" and the object it left
// "CantInteract" (by message, with the instance id of the topmost ancestor of this object, so
// receivers can tell the player's ray from others). A target that was destroyed is dropped
// without a message.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace nw {
class SceneObject;
}

namespace nw::game {

class PlayerManualOpener : public nw::Component {
    NW_COMPONENT(PlayerManualOpener)

    float check_distance = 2;                // ray length, world units
    int what_to_hit = 0;                     // layer mask (bit n = layer n); none by default
    nw::Ref<nw::SceneObject> target;         // the object the ray rests on
    nw::Ref<nw::SceneObject> lastobjectname; // the object hit last frame (same as target)

    void on_frame() override;
};

}  // namespace nw::game
