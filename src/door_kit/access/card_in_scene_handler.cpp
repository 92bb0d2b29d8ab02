/*
 * Decides when a key card lying in the scene is picked up and announces it through OnPickup. In
 * PROXIMITY mode entering the volume is enough; the manual modes need a button press, either
 * inside the volume or while can_interact is set. The trigger callbacks keep the intrigger flag,
 * and the frame step combines it with the button.
 */
#include "door_kit/access/card_in_scene_handler.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"

namespace nw::game {

void CardInSceneHandler::describe(nw::Describe<CardInSceneHandler>& d) {
    d.base<RayInteractable>();
    d.field("who_can_pickup_tags", &CardInSceneHandler::who_can_pickup_tags);
    d.field("how_to_pickup", &CardInSceneHandler::how_to_pickup);
    d.field("OnTriggerEnters", &CardInSceneHandler::OnTriggerEnters);
    d.field("OnTriggerExits", &CardInSceneHandler::OnTriggerExits);
    d.field("OnPickup", &CardInSceneHandler::OnPickup);
    d.state("intrigger", &CardInSceneHandler::intrigger);

    d.op("Interact", &CardInSceneHandler::Interact);
    d.op("PickupKeyCard", &CardInSceneHandler::PickupKeyCard);
}

// Both operations announce the pickup directly, whatever the mode, the tags or the flag say.
void CardInSceneHandler::Interact() { OnPickup.invoke(); }
void CardInSceneHandler::PickupKeyCard() { OnPickup.invoke(); }

void CardInSceneHandler::on_disable() {
    // Switched off with its object, the volume reports no leave, and whoever is still inside
    // enters afresh once it is back: without this a press could pick the card up from afar.
    if (!object().active_in_hierarchy()) intrigger = false;
}

void CardInSceneHandler::on_frame() {
    // The mode is read each frame, so a change of how_to_pickup counts at once. PROXIMITY arms
    // neither half, which keeps the button out of a pickup made on entry.
    const bool armed = (intrigger && how_to_pickup == TRIGGER_TYPE::PROXIMITY_MANUAL) ||
                       (can_interact && how_to_pickup == TRIGGER_TYPE::RAY_MANUAL);
    if (armed && engine().input().get_button_down(interaction_axis)) OnPickup.invoke();
}

void CardInSceneHandler::on_trigger_enter(nw::Collider& other) {
    if (how_to_pickup == TRIGGER_TYPE::RAY_MANUAL) return;
    if (who_can_pickup_tags.empty()) {
        nw::log::warning("Nobody can pickup this item! Set in 'who_can_pickup_tags' correct tags");
        return;
    }
    const nw::SceneObject& who = other.object();
    // A copy: the lists may change the tags while this runs.
    const std::vector<std::string> tags = who_can_pickup_tags;
    // The loop goes on after a match, so a tag listed twice invokes the events twice.
    for (const std::string& tag : tags) {
        if (!who.compare_tag(tag)) continue;
        OnTriggerEnters.invoke();
        if (how_to_pickup == TRIGGER_TYPE::PROXIMITY)
            OnPickup.invoke();
        else
            intrigger = true;
    }
}

// Leaving is not filtered by mode as entering is, so the flag is cleared even if the mode became
// RAY_MANUAL while someone was inside.
void CardInSceneHandler::on_trigger_leave(nw::Collider& other) {
    const nw::SceneObject& who = other.object();
    const std::vector<std::string> tags = who_can_pickup_tags;
    for (const std::string& tag : tags) {
        if (!who.compare_tag(tag)) continue;
        OnTriggerExits.invoke();
        intrigger = false;
    }
}

}  // namespace nw::game
