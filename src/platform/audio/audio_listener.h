#pragma once
// AudioListener: marks the object that hears positional sounds (the player's camera). Sounds
// with a spatial blend fade with their distance from it. The first enabled listener is the one
// heard from; a second one is a warning. The listener's volume and pause are engine-wide:
// engine.audio_volume() and engine.audio_paused().

#include "platform/core/component.h"

namespace nw {

class AudioListener : public Component {
    NW_COMPONENT(AudioListener)

    void on_enable() override;
    void on_disable() override;
};

}  // namespace nw
