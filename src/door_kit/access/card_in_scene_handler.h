#pragma once
// CardInSceneHandler: a key card lying in the level. It decides when the card is picked up and
// then fires OnPickup; the scene data binds OnPickup to the card registry and to whatever else
// follows (hide the card, a HUD message, unlock a door). Three ways, after how_to_pickup:
// PROXIMITY picks up as a permitted object walks into the trigger volume; PROXIMITY_MANUAL on the
// interaction button while a permitted object is inside; RAY_MANUAL on the button while the
// player's ray rests on the card. Its per-frame step replaces the base's, so the base's OnPress
// and destroy_after_interact never act by themselves.

#include <string>
#include <vector>

#include "door_kit/doors/door_trigger_types.h"
#include "door_kit/player/ray_interactable.h"
#include "platform/core/event_list.h"

namespace nw {
class Collider;
}

namespace nw::game {

class CardInSceneHandler : public RayInteractable {
    NW_COMPONENT(CardInSceneHandler)

    std::vector<std::string> who_can_pickup_tags{"Player"};
    TRIGGER_TYPE how_to_pickup = TRIGGER_TYPE::PROXIMITY;
    nw::EventList OnTriggerEnters;  // a permitted object entered the volume
    nw::EventList OnTriggerExits;   // a permitted object left the volume
    nw::EventList OnPickup;         // the card is being picked up
    bool intrigger = false;         // a permitted object is inside the volume

    // Both fire OnPickup at once, whatever the mode.
    void Interact();
    void PickupKeyCard();

    void on_disable() override;
    void on_frame() override;
    void on_trigger_enter(nw::Collider& other) override;
    void on_trigger_leave(nw::Collider& other) override;
};

}  // namespace nw::game
