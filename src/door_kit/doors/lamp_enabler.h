#pragma once
// LampEnabler: switches a set of lights on or off together, from an event list. With
// `destroy_after_done` it removes itself after the first switch, so it acts once.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/light.h"

namespace nw::game {

class LampEnabler : public nw::Component {
    NW_COMPONENT(LampEnabler)

    std::vector<nw::Ref<nw::Light>> lamps;
    bool destroy_after_done = false;

    // Enables every light of `lamps` when `on`, disables every one otherwise. An entry the
    // scene left unset stops the switch there, after one error line naming it.
    void SwitchLamps(bool on);
};

}  // namespace nw::game
