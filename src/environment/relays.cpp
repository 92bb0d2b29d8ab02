/*
 * Gives scene objects and a weapon small argument-free switches that can be bound by name.
 */
#include "environment/relays.h"

#include "platform/core/scene_object.h"

namespace nw::game {

void OnEventCall::describe(Describe<OnEventCall>& d) {
    d.field("blckScreen", &OnEventCall::blckScreen);
    d.field("crack", &OnEventCall::crack);
    d.field("crashSound", &OnEventCall::crashSound);
    // The string is the bound name and is separate from the C++ identifier; renaming the method
    // does not change it.
    d.op("OnCrack", &OnEventCall::OnCrack);
    d.op("NoCrack", &OnEventCall::NoCrack);
    d.op("CamShake", &OnEventCall::CamShake);
}
void OnEventCall::OnCrack() { crack->set_active(true); }
void OnEventCall::NoCrack() { crack->set_active(false); }
// Moves no camera: it only switches the object on, and nothing in this class switches it off
// again.
void OnEventCall::CamShake() { crashSound->set_active(true); }

void ActiveMyWeapon::describe(Describe<ActiveMyWeapon>& d) {
    d.field("setActive", &ActiveMyWeapon::setActive);
    d.op("Active", &ActiveMyWeapon::Active);
}

}  // namespace nw::game
