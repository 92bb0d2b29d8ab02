/*
 * Relays integers from scene wiring to the object's own animator. The animator is bound at
 * creation, so it is already in place when the listeners of the start event, or a later call,
 * reach the two setters.
 */
#include "actors/enemies/brach_anim_controller.h"

#include "platform/core/scene_object.h"

namespace nw::game {

void BrachAnimController::describe(nw::Describe<BrachAnimController>& d) {
    d.field("myAnim", &BrachAnimController::myAnim);
    d.field("OnStartEvent", &BrachAnimController::OnStartEvent);
    d.op("OnSetStateForState", &BrachAnimController::OnSetStateForState);
    d.op("OnSetStateIdle", &BrachAnimController::OnSetStateIdle);
}

void BrachAnimController::on_create() { myAnim = object().get_component<nw::Animator>(); }

void BrachAnimController::on_start() { OnStartEvent.invoke(); }

void BrachAnimController::OnSetStateForState(int stateNum) { myAnim->set_integer("State", stateNum); }

void BrachAnimController::OnSetStateIdle(int stateNum) { myAnim->set_integer("Idle", stateNum); }

}  // namespace nw::game
