#pragma once
// Weapon: a weapon of the first-person character, kept on an object under the player object
// (FirstPersonPlayer::weapons lists them). `carried` says whether the player has it;
// SetCarried is bindable, so a pick-up can hand a weapon over.

#include <string>

#include "platform/core/component.h"

namespace nw {

class Weapon : public Component {
    NW_COMPONENT(Weapon)

    std::string weapon_name;
    bool carried = false;

    void set_carried(bool is_carried) { carried = is_carried; }
};

}  // namespace nw
