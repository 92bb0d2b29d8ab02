#pragma once
// QT_LightBlink: makes the light on its object flicker: after a random pause in
// [MinTime, MaxTime] seconds of game time the light takes a random intensity in
// [MinIntensity, MaxIntensity]. With BlinkOn false the light keeps the intensity it has.
// How fast a setting may flicker in shipped content: see flicker_lint.h.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/light.h"

namespace nw::game {

class QT_LightBlink : public Component {
    NW_COMPONENT(QT_LightBlink)

    float MinTime = 0;
    float MaxTime = 0.005f;
    float MinIntensity = 0;
    float MaxIntensity = 4;
    bool BlinkOn = true;

    void on_start() override;
    void on_frame() override;

private:
    float pauseTime = 0;
    Ref<Light> light_;  // the light on this object, found before the first frame
};

}  // namespace nw::game
