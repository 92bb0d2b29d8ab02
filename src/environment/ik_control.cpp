/*
 * Steers an animator's gaze and right hand towards two optional targets. on_start fetches the
 * animator, and each on_ik_pass either clears the three weights or gives full weight to the
 * targets that are set.
 */
#include "environment/ik_control.h"

#include "platform/core/scene_object.h"

namespace nw::game {

void IKControl::describe(Describe<IKControl>& d) {
    d.field("animator", &IKControl::animator);
    d.field("ikActive", &IKControl::ikActive);
    d.field("rightHandObj", &IKControl::rightHandObj);
    d.field("lookObj", &IKControl::lookObj);
}

// Replaces whatever the `animator` field held before, even when the object has no animator.
void IKControl::on_start() { animator = object().get_component<Animator>(); }

void IKControl::on_ik_pass() {
    Animator* a = animator.get();
    if (!a) return;
    if (!ikActive) {
        a->set_ik_position_weight(IkGoal::RightHand, 0);
        a->set_ik_rotation_weight(IkGoal::RightHand, 0);
        a->set_look_at_weight(0);
        return;
    }
    // Each target is handled on its own; while one is unset, its weights are left untouched here.
    // Positions are read again on each pass, so a moving target is followed.
    if (const SceneObject* look = lookObj.get()) {
        a->set_look_at_weight(1);
        a->set_look_at_position(look->transform().position());
    }
    if (const SceneObject* hand = rightHandObj.get()) {
        a->set_ik_position_weight(IkGoal::RightHand, 1);
        a->set_ik_rotation_weight(IkGoal::RightHand, 1);
        a->set_ik_position(IkGoal::RightHand, hand->transform().position());
        a->set_ik_rotation(IkGoal::RightHand, hand->transform().rotation());
    }
}

}  // namespace nw::game
