/*
 * Registers the event lists and DoSomeThing by name for scene data; the code that fires them is
 * inline in the header.
 */
#include "environment/event_script.h"

namespace nw::game {

void EventScript::describe(Describe<EventScript>& d) {
    d.field("OnEnableEvent", &EventScript::OnEnableEvent);
    d.field("OnDisableEvent", &EventScript::OnDisableEvent);
    d.field("OnCustomEvent", &EventScript::OnCustomEvent);
    d.op("DoSomeThing", &EventScript::DoSomeThing);
}

}  // namespace nw::game
