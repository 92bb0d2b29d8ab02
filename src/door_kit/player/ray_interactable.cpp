/*
 * Reduces the ray's messages to one flag, can_interact, which on_frame combines with the button
 * press. The receivers change the flag before they invoke their event list, so listeners already
 * read the new value.
 */
#include "door_kit/player/ray_interactable.h"

#include "platform/core/scene.h"
#include "platform/engine/engine.h"

namespace nw::game {

void RayInteractable::describe(nw::Describe<RayInteractable>& d) {
    d.field("interaction_axis", &RayInteractable::interaction_axis);
    d.field("destroy_after_interact", &RayInteractable::destroy_after_interact);
    d.field("OnPress", &RayInteractable::OnPress);
    d.field("CanSee", &RayInteractable::CanSee);
    d.field("CantSee", &RayInteractable::CantSee);
    d.state("can_interact", &RayInteractable::can_interact);
    d.op("CanInteract", &RayInteractable::CanInteract);
    d.op("CantInteract", &RayInteractable::CantInteract);
    d.op("DestroyMe", &RayInteractable::DestroyMe);
}

void RayInteractable::CanInteract() {
    can_interact = true;
    CanSee.invoke();
}

void RayInteractable::CantInteract() {
    can_interact = false;
    CantSee.invoke();
}

// CantSee fires here even when no ray is on the object, so its listeners must cope with a call
// that no CanSee came before.
void RayInteractable::DestroyMe() {
    can_interact = false;
    CantSee.invoke();
    scene().destroy(*this);
}

void RayInteractable::on_frame() {
    if (!can_interact || !engine().input().get_button_down(interaction_axis)) return;
    // Runs ahead of the removal, so OnPress listeners are called while the component is still in
    // place.
    OnPress.invoke();
    // Only a press uses the component up; one that was never pressed stays.
    if (destroy_after_interact) DestroyMe();
}

}  // namespace nw::game
