/*
 * Switches on another box collider when something enters, whatever its tag; nothing here switches
 * it off again.
 */
#include "environment/edge_climb_trigger_activate.h"

namespace nw::game {

void EdgeClimbTriggerActivate::describe(Describe<EdgeClimbTriggerActivate>& d) {
    d.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

void EdgeClimbTriggerActivate::on_trigger_enter(Collider&) { triggerToActivate->set_enabled(true); }

}  // namespace nw::game
