#pragma once
// QT_LightBlinkTrigger: makes the light on its object flicker only while the level's hat-man
// figure (the object named "HatMan") is active and stands close below it: less than 3 units
// lower and less than 20 units away. Otherwise the light shines at the intensity it had when
// the component was created.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/light.h"

namespace nw::game {

class QT_LightBlinkTrigger : public Component {
    NW_COMPONENT(QT_LightBlinkTrigger)

    // The figure's object name in scene data.
    static constexpr std::string_view hat_man_name = "HatMan";
    // The zone under the light: height below it, and distance squared.
    static constexpr float zone_height = 3;
    static constexpr float zone_distance_squared = 400;

    float MinTime = 0;
    float MaxTime = 0.005f;
    float MinIntensity = 0;
    float MaxIntensity = 4;

    // The figure is in the zone under the light.
    bool figure_in_zone() const;

    void on_create() override;
    void on_start() override;
    void on_frame() override;

private:
    float m_Intensity = 0;
    float m_CurIntensity = 0;
    float m_PauseTime = 0;
    Ref<SceneObject> m_HatMan;
    Ref<Light> light_;  // the light on this object, found when created
};

}  // namespace nw::game
