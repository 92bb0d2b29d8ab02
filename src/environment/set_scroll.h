#pragma once
// SetScroll: when enabled, scrolls the level list to the part that holds the last unlocked
// level: it reads the stored "LevelUnlocked" count and sets its rectangle's x position
// (y 0): up to 4 -> 1650, 5 to 8 -> 750, 9 or 10 -> -420, above 10 -> -1250.

#include <string_view>

#include "platform/core/component.h"

namespace nw::game {

class SetScroll : public Component {
    NW_COMPONENT(SetScroll)

    static constexpr std::string_view unlocked_key = "LevelUnlocked";

    // The x position for `unlocked` levels.
    static float position_for(int unlocked);

    void on_enable() override;
};

}  // namespace nw::game
