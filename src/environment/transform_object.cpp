/*
 * Sends one object to the place and rotation of another with a pair of tweens.
 */
#include "environment/transform_object.h"

#include "platform/core/scene_object.h"
#include "platform/services/tween.h"

namespace nw::game {

void TransformObject::describe(Describe<TransformObject>& d) {
    d.field("obj", &TransformObject::obj);
    d.field("pos", &TransformObject::pos);
    d.field("time", &TransformObject::time);
    d.op("TransformMyObj", &TransformObject::TransformMyObj);
}

void TransformObject::TransformMyObj() {
    SceneObject& target = *obj;
    const Transform& goal = pos->transform();
    // `pos` only supplies the goal values and is not moved itself. Both tweens get the same target
    // and duration, so the move and the turn run side by side rather than in sequence.
    tween::move(*this, target, goal.position(), time);
    tween::rotate(*this, target, goal.euler_angles(), time);
}

}  // namespace nw::game
