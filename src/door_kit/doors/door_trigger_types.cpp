/*
 * Registers the two reaction lists of a door situation by name and invokes them when it occurs.
 */
#include "door_kit/doors/door_trigger_types.h"

namespace nw::game {

void StatementEvent::describe(nw::Describe<StatementEvent>& d) {
    d.field("player_event_list", &StatementEvent::player_event_list);
    d.field("everyone_events_list", &StatementEvent::everyone_events_list);
}

void StatementEvent::fire(bool by_player) const {
    // A player's entry runs both lists; an enemy's runs only everyone_events_list.
    if (by_player) player_event_list.invoke();
    everyone_events_list.invoke();
}

}  // namespace nw::game
