/*
 * Makes the object's box collider a trigger at start, then hands the key to the door on a touch by
 * an object tagged Player.
 */
#include "door_kit/doors/key_controller.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace nw::game {

void KeyController::describe(nw::Describe<KeyController>& d) {
    d.state("keyCollider", &KeyController::keyCollider);
    d.field("keyRB", &KeyController::keyRB);
    d.field("txtToDisplay", &KeyController::txtToDisplay);
    d.field("DC", &KeyController::DC);
}

void KeyController::on_start() {
    // Only a warning: the setup below still runs, and on_trigger_enter tests DC again.
    if (!DC) nw::log::warningf("KeyController on '{}' has no door (DC); touching it does nothing", object().name());
    keyCollider = object().get_component<nw::BoxCollider>();
    keyCollider->set_is_trigger(true);
}

void KeyController::on_trigger_enter(nw::Collider& other) {
    if (!other.object().compare_tag("Player") || !DC) return;
    // The door only receives a flag here; nothing in this handler opens it.
    DC->gotKey = true;
    txtToDisplay->object().set_active(true);
    txtToDisplay->set_text("Key Acquired");
    object().set_active(false);
}

}  // namespace nw::game
