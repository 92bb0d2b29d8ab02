/*
 * Turns a direction number from an event list into the enumeration, falling back to DIRECT so that
 * callers get a valid value.
 */
#include "door_kit/doors/door_enums.h"

#include "platform/core/log.h"

namespace nw::game {

OPEN_DIRECTION open_direction_from_int(int value) {
    if (value == 0 || value == 1) return static_cast<OPEN_DIRECTION>(value);
    nw::log::errorf("OPEN_DIRECTION {} does not exist (0 = DIRECT, 1 = REVERSED); using DIRECT", value);
    return OPEN_DIRECTION::DIRECT;
}

}  // namespace nw::game
