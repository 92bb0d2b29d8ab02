/*
 * Decides when a PIN pad in the level is used and then fires OnInteract. The trigger callbacks
 * keep intrigger up to date, and on_frame combines that flag, or the ray's can_interact, with a
 * press of the use button. Interact and InteractWithPad skip these tests, so an event list can use
 * the pad directly.
 */
#include "door_kit/access/pin_in_scene_handler.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"

namespace nw::game {

void PinInSceneHandler::describe(nw::Describe<PinInSceneHandler>& d) {
    d.base<RayInteractable>();
    d.field("who_can_interact_tags", &PinInSceneHandler::who_can_interact_tags);
    d.field("how_to_interact", &PinInSceneHandler::how_to_interact);
    d.field("OnTriggerEnters", &PinInSceneHandler::OnTriggerEnters);
    d.field("OnTriggerExits", &PinInSceneHandler::OnTriggerExits);
    d.field("OnInteract", &PinInSceneHandler::OnInteract);
    d.state("intrigger", &PinInSceneHandler::intrigger);
    d.op("Interact", &PinInSceneHandler::Interact);
    d.op("InteractWithPad", &PinInSceneHandler::InteractWithPad);
}

void PinInSceneHandler::Interact() { OnInteract.invoke(); }
void PinInSceneHandler::InteractWithPad() { OnInteract.invoke(); }

void PinInSceneHandler::on_trigger_enter(nw::Collider& other) {
    // In RAY_MANUAL entering the volume counts for nothing, so a ray pad without tags gives no
    // warning either.
    if (how_to_interact != PAD_INTERACTION_TYPES::PROXIMITY_MANUAL) return;
    if (who_can_interact_tags.empty()) {
        nw::log::warning("Nobody can pickup this item! Set in 'who_can_interact_tags' correct tags");
        return;
    }
    // Every matching entry counts: a tag listed twice fires the list twice.
    const std::string& tag = other.object().tag();
    for (const std::string& allowed : who_can_interact_tags) {
        if (allowed != tag) continue;
        OnTriggerEnters.invoke();
        intrigger = true;
    }
}

// The mode isn't tested here, so intrigger is still cleared if how_to_interact changed after the
// entry.
void PinInSceneHandler::on_trigger_leave(nw::Collider& other) {
    const std::string& tag = other.object().tag();
    for (const std::string& allowed : who_can_interact_tags) {
        if (allowed != tag) continue;
        OnTriggerExits.invoke();
        intrigger = false;
    }
}

void PinInSceneHandler::on_frame() {
    if (!engine().input().get_button_down(interaction_axis)) return;
    // Each mode reads its own flag: an object inside the volume doesn't make a ray pad usable.
    const bool usable = (how_to_interact == PAD_INTERACTION_TYPES::PROXIMITY_MANUAL && intrigger) ||
                        (how_to_interact == PAD_INTERACTION_TYPES::RAY_MANUAL && can_interact);
    if (usable) OnInteract.invoke();
}

}  // namespace nw::game
