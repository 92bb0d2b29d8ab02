#pragma once
// WeatherController: applies one of four sky, light and rain set-ups before the level's first
// frame, chosen by `isDay` (1 day, 2 day and rain, 3 night, 4 night and rain with the vehicle's
// headlight coming on 10 s of game time later). Any other number leaves the scene as it is.

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/light.h"
#include "platform/render/material.h"

namespace nw::game {

class WeatherController : public Component {
    NW_COMPONENT(WeatherController)

    // The object whose first child is the vehicle's headlight.
    static constexpr std::string_view head_light_tag = "HeadLight";
    // Game seconds between the night-and-rain set-up and the headlight.
    static constexpr double head_light_delay = 10;

    AssetRef<Material> skynight;
    AssetRef<Material> skyday;
    int isDay = 0;
    Ref<Light> dLight;
    Ref<SceneObject> rain;

    void NightMode();
    void nightLightandRain();
    // Activates the first child of the object tagged "HeadLight".
    void VehLightsOn();

    void on_start() override;

private:
    void DayLight();
    void DayLightandRain();
};

}  // namespace nw::game
