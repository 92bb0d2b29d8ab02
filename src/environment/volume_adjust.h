#pragma once
// VolumeAdjust: the music volume slider. Each frame the background music source's volume is
// the slider's value; other sounds are not touched. Without a music handler it does nothing.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/slider.h"

namespace nw::game {

class VolumeAdjust : public Component {
    NW_COMPONENT(VolumeAdjust)

    Ref<Slider> mySlider;

    void on_start() override;
    void on_frame() override;
};

}  // namespace nw::game
