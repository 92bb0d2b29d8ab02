#pragma once
// IKControl: on each inverse-kinematics pass of its animator, while `ikActive`, the figure
// looks at `lookObj` and reaches with its right hand for `rightHandObj` (each when set);
// otherwise both weights are 0. Without an animator it does nothing.

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace nw::game {

class IKControl : public Component {
    NW_COMPONENT(IKControl)

    Ref<Animator> animator;
    bool ikActive = false;
    Ref<SceneObject> rightHandObj;
    Ref<SceneObject> lookObj;

    void on_start() override;
    void on_ik_pass() override;
};

}  // namespace nw::game
