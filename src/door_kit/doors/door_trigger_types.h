#pragma once
// The door trigger's own types: its kinds (also the pick-up modes of key cards), the axis keys
// declared with the door types, and StatementEvent, the pair of lists fired for one situation.
// OPEN_DIRECTION, carried by every open request, lives with the door's enumerations.

#include "door_kit/doors/door_enums.h"
#include "platform/core/describe.h"
#include "platform/core/enum_info.h"
#include "platform/core/event_list.h"

namespace nw::game {

enum class TRIGGER_TYPE { PROXIMITY, RAY_MANUAL, PROXIMITY_MANUAL };

// Declared for scene data; no operation of the kit takes or stores it.
enum class AXIS_KEY { POSITIVE, NEGATIVE, ALT_POSITIVE, ALT_NEGATIVE };

// One situation's reactions: one list for when the player caused it, one for anyone.
struct StatementEvent {
    NW_RECORD(StatementEvent)

    nw::EventList player_event_list;
    nw::EventList everyone_events_list;

    // The player list first (only when `by_player`), then the everyone list.
    void fire(bool by_player) const;
};

}  // namespace nw::game

NW_ENUM_NAMES(nw::game::TRIGGER_TYPE, "PROXIMITY", "RAY_MANUAL", "PROXIMITY_MANUAL");
NW_ENUM_NAMES(nw::game::AXIS_KEY, "POSITIVE", "NEGATIVE", "ALT_POSITIVE", "ALT_NEGATIVE");
