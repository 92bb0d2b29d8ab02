#pragma once
// EdgeClimbTriggerActivate: any collider entering its volume turns on `triggerToActivate`.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/physics/collider.h"

namespace nw::game {

class EdgeClimbTriggerActivate : public Component {
    NW_COMPONENT(EdgeClimbTriggerActivate)

    Ref<BoxCollider> triggerToActivate;

    void on_trigger_enter(Collider& other) override;
};

}  // namespace nw::game
