/*
 * Turns physics callbacks into event lists that scene data can bind. Trigger entries and
 * collisions must pass the tag test and are remembered in `otherObj`, which SetOtherActive then
 * switches on or off.
 */
#include "environment/on_trigger_envent.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"

namespace nw::game {

void OnTriggerEnvent::describe(Describe<OnTriggerEnvent>& d) {
    d.field("OnTriggerEnterEvent", &OnTriggerEnvent::OnTriggerEnterEvent);
    d.field("OnTriggerExitEvent", &OnTriggerEnvent::OnTriggerExitEvent);
    d.field("OnCollisionEnterEvent", &OnTriggerEnvent::OnCollisionEnterEvent);
    d.field("otherTag", &OnTriggerEnvent::otherTag);
    d.state("otherObj", &OnTriggerEnvent::otherObj);
    d.op("SetOtherActive", &OnTriggerEnvent::SetOtherActive);
}

void OnTriggerEnvent::on_trigger_enter(Collider& other) {
    if (!other.object().compare_tag(otherTag)) return;
    // Stored before the event fires, so a listener bound to SetOtherActive acts on the object that
    // just entered.
    otherObj = &other.object();
    OnTriggerEnterEvent.invoke();
}

// No tag test here: whichever collider leaves fires the event, and `otherObj` keeps its value.
void OnTriggerEnvent::on_trigger_leave(Collider&) { OnTriggerExitEvent.invoke(); }

void OnTriggerEnvent::on_collision_enter(Collision& collision) {
    log::info("outside Tag Trigger Enter");
    // A collision can come without an object, so that is tested before its tag.
    if (!collision.object || !collision.object->compare_tag(otherTag)) return;
    log::info("Inside Tag Trigger Enter");
    otherObj = collision.object;
    OnCollisionEnterEvent.invoke();
}

// Needs an earlier entry or collision that passed the tag test, since that is what sets
// `otherObj`.
void OnTriggerEnvent::SetOtherActive(bool active) { otherObj->set_active(active); }

}  // namespace nw::game
