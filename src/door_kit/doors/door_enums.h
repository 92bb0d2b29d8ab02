#pragma once
// Enumerations shared across the door kit. Values are fixed: saved progress stores some of them
// as integers.

#include "platform/core/enum_info.h"

namespace nw::game {

enum class LOCKED_STATUS { LOCKED, UNLOCKED };

// The door keeps the aggregate of its flaps; each flap keeps its own value.
enum class DOOR_STATE { CLOSED, OPENED, INACTION_OPEN, INACTION_CLOSE };

enum class DOOR_CLOSE_TYPE { AUTO_CLOSE, TIMED_CLOSE, DONT_CLOSE, MANUAL_CLOSE };

// Declared for scene data (sound hooks); no door operation takes or stores it.
enum class DOOR_SOUND { OPENING, OPEN_COMPLETED, CLOSING, CLOSING_COMPLETED };

// Which opened pose (and which clips) a flap uses; carried by every open request.
enum class OPEN_DIRECTION { DIRECT, REVERSED };

enum class FLAP_MOOVEMENT_TYPE { START_END_LERP, ANIMATION_CURVESS };

// An integer from an event list as a direction (0 DIRECT, 1 REVERSED). Any other value logs
// one error line and reads DIRECT.
OPEN_DIRECTION open_direction_from_int(int value);

}  // namespace nw::game

NW_ENUM_NAMES(nw::game::LOCKED_STATUS, "LOCKED", "UNLOCKED");
NW_ENUM_NAMES(nw::game::DOOR_STATE, "CLOSED", "OPENED", "INACTION_OPEN", "INACTION_CLOSE");
NW_ENUM_NAMES(nw::game::DOOR_CLOSE_TYPE, "AUTO_CLOSE", "TIMED_CLOSE", "DONT_CLOSE", "MANUAL_CLOSE");
NW_ENUM_NAMES(nw::game::DOOR_SOUND, "OPENING", "OPEN_COMPLETED", "CLOSING", "CLOSING_COMPLETED");
NW_ENUM_NAMES(nw::game::OPEN_DIRECTION, "DIRECT", "REVERSED");
NW_ENUM_NAMES(nw::game::FLAP_MOOVEMENT_TYPE, "START_END_LERP", "ANIMATION_CURVESS");
