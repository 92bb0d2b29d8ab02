#pragma once
// SetTimeVolume: silences all sound while its panel is shown: enabling it sets the global
// audio volume to 0 and pauses audio; disabling it sets full volume (1) and resumes.

#include "platform/core/component.h"

namespace nw::game {

class SetTimeVolume : public Component {
    NW_COMPONENT(SetTimeVolume)

    void on_enable() override;
    void on_disable() override;
};

}  // namespace nw::game
