#pragma once
// RayInteractable: the base of everything the player uses by looking at it and pressing the
// interaction button. The interaction ray tells it "CanInteract" when it arrives and
// "CantInteract" when it leaves; while the ray is on it, a press of `interaction_axis` fires
// OnPress. Subclasses register with d.base<RayInteractable>(), keep the two receivers as they
// are and read `can_interact` and `interaction_axis`; a subclass that overrides on_frame
// replaces the press step below (OnPress and destroy_after_interact then do nothing unless its
// own step uses them).

#include <string>

#include "platform/core/component.h"
#include "platform/core/event_list.h"

namespace nw::game {

class RayInteractable : public nw::Component {
    NW_COMPONENT(RayInteractable)

    std::string interaction_axis = "Fire2";  // the input button that interacts
    bool destroy_after_interact = false;     // remove this component after one press
    nw::EventList OnPress;                   // a press while the ray is on this object
    nw::EventList CanSee;                    // the ray arrived
    nw::EventList CantSee;                   // the ray left, or this component is removed
    bool can_interact = false;               // a ray is on this object (any ray owner)

    // Receivers of the ray's messages.
    void CanInteract();
    void CantInteract();
    // Ends the interaction (CantSee) and removes this component; the object stays.
    void DestroyMe();

    // The base step: a press while the ray is on this object.
    void on_frame() override;
};

}  // namespace nw::game
