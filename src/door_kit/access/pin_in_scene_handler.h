#pragma once
// PinInSceneHandler: a PIN pad mounted in the level. The player uses it by standing in its
// trigger volume and pressing the use button (PROXIMITY_MANUAL) or by aiming at it and
// pressing the use button (RAY_MANUAL); either way it invokes OnInteract, which the scene
// binds to the pad's screen. Its per-frame step replaces the base's, so OnPress and
// destroy_after_interact of RayInteractable stay unused here.

#include <cstdint>
#include <string>
#include <vector>

#include "door_kit/player/ray_interactable.h"
#include "platform/core/enum_info.h"
#include "platform/core/event_list.h"

namespace nw::game {

// How the pad is used. The numbers differ from the like-named TRIGGER_TYPE values.
enum class PAD_INTERACTION_TYPES : std::int32_t { PROXIMITY_MANUAL = 0, RAY_MANUAL = 1 };

class PinInSceneHandler : public RayInteractable {
    NW_COMPONENT(PinInSceneHandler)

    std::vector<std::string> who_can_interact_tags{"Player"};  // who may use it from the volume
    PAD_INTERACTION_TYPES how_to_interact = PAD_INTERACTION_TYPES::RAY_MANUAL;
    nw::EventList OnTriggerEnters;  // a permitted object entered the volume
    nw::EventList OnTriggerExits;   // a permitted object left the volume
    nw::EventList OnInteract;       // the player uses the pad
    bool intrigger = false;         // a permitted object is inside the volume

    // Both invoke OnInteract at once, whatever the mode.
    void Interact();
    void InteractWithPad();

    void on_trigger_enter(nw::Collider& other) override;
    void on_trigger_leave(nw::Collider& other) override;
    void on_frame() override;
};

}  // namespace nw::game

NW_ENUM_NAMES(nw::game::PAD_INTERACTION_TYPES, "PROXIMITY_MANUAL", "RAY_MANUAL");
