#pragma once
// PINlightController: colours a group of scene lights to show a PIN pad's status (default,
// wrong or correct) and switches them on or off. Resets them to DEFAULT on its own start
// unless DontChangeOnStart was called first.

#include <cstdint>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/enum_info.h"
#include "platform/core/ref.h"
#include "platform/render/light.h"

namespace nw::game {

enum class LIGHT_STATUS : std::int32_t { DEFAULT = 0, WRONG = 1, CORRECT = 2 };

class PINlightController : public nw::Component {
    NW_COMPONENT(PINlightController)

    std::vector<nw::Ref<nw::Light>> lights;
    nw::Color default_colour{0, 0, 0, 1};
    nw::Color wrong_colour{1, 0, 0, 1};
    nw::Color correct_colour{0, 1, 0, 1};
    bool dont_change = false;  // skip the colouring of its own start

    // Colours every light for `status` and switches it to `is_enabled`. No lights, or a
    // status outside LIGHT_STATUS: nothing changes.
    void SetStatus(LIGHT_STATUS status, bool is_enabled);
    // SetStatus(value as LIGHT_STATUS, true), for integer-passing event lists.
    void SetStatusUE(int value);
    void DontChangeOnStart();

    void on_start() override;
};

}  // namespace nw::game

NW_ENUM_NAMES(nw::game::LIGHT_STATUS, "DEFAULT", "WRONG", "CORRECT");
