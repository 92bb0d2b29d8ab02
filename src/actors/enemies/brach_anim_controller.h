#pragma once
// BrachAnimController: an animator relay for scripted creatures. Scene wiring (event lists,
// animation events) sets its animator's integers "State" and "Idle"; `OnStartEvent` runs
// before its first frame.

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/ref.h"

namespace nw::game {

class BrachAnimController : public nw::Component {
    NW_COMPONENT(BrachAnimController)

    nw::Ref<nw::Animator> myAnim;  // the object's own, from its creation
    nw::EventList OnStartEvent;

    void OnSetStateForState(int stateNum);
    void OnSetStateIdle(int stateNum);

    void on_create() override;
    void on_start() override;
};

}  // namespace nw::game
