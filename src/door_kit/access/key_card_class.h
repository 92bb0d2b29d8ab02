#pragma once
// Key cards: which card (or key) an entry stands for, and KeyCardClass, one entry of the level's
// card registry (LEVEL_CardHandler) with its picked-up flag and its two start-up lists.

#include <cstdint>
#include <string>

#include "platform/core/describe.h"
#include "platform/core/enum_info.h"
#include "platform/core/event_list.h"

namespace nw::game {

enum class KEY_CARD : std::int32_t {
    RED,
    GREEN,
    BLUE,
    YELLOW,
    PURPLE,
    BLACK,
    WHITE,
    BRONZE,
    SILVER,
    GOLD,
    PLATINUM,
    KEY,
    NONE
};

// The enumerator's name, or its decimal number when the value has no enumerator.
std::string key_card_name(KEY_CARD card);

struct KeyCardClass {
    NW_RECORD(KeyCardClass)

    KEY_CARD Card = KEY_CARD::RED;
    bool picked = false;
    nw::EventList OnStartIfPickedUp;     // before the level's first frame, when picked
    nw::EventList OnStartIfNotPickedUp;  // before the level's first frame, when not picked
};

}  // namespace nw::game

NW_ENUM_NAMES(nw::game::KEY_CARD, "RED", "GREEN", "BLUE", "YELLOW", "PURPLE", "BLACK", "WHITE", "BRONZE", "SILVER", "GOLD",
              "PLATINUM", "KEY", "NONE");
