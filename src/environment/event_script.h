#pragma once
// EventScript: event lists for its component being enabled and disabled, and one more that
// DoSomeThing fires, for buttons and animation events.

#include "platform/core/component.h"
#include "platform/core/event_list.h"

namespace nw::game {

class EventScript : public Component {
    NW_COMPONENT(EventScript)

    EventList OnEnableEvent;
    EventList OnDisableEvent;
    EventList OnCustomEvent;

    void DoSomeThing() { OnCustomEvent.invoke(); }

    void on_enable() override { OnEnableEvent.invoke(); }
    void on_disable() override { OnDisableEvent.invoke(); }
};

}  // namespace nw::game
