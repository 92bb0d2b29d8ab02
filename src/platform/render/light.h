#pragma once
// Light: a scene light the window draws. Headless it is a model only: the game sets its
// colour, intensity and enabled flag (the component's own "enabled", bindable on every
// component), and the drawing reads them each frame.

#include <string_view>

#include "platform/core/color.h"
#include "platform/core/component.h"

namespace nw {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

NW_ENUM_NAMES_IN_NW(LightType, "Directional", "Point", "Spot");
NW_ENUM_NAMES_IN_NW(LightShadows, "None", "Hard", "Soft");

class Light : public Component {
    NW_COMPONENT(Light)

    // Widest cone a spot light may have, in degrees.
    static constexpr float max_spot_angle = 179;

    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;       // metres; point and spot lights
    float spot_angle = 30;  // full cone angle in degrees; spot lights
    LightShadows shadows = LightShadows::None;

    // Values the drawing cannot use (a negative intensity or range, a cone outside
    // 0..max_spot_angle) are reported once, with the value used instead.
    void on_create() override;
};

}  // namespace nw
