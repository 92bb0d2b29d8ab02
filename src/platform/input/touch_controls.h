#pragma once
// TouchControls: the on-screen controls of a phone, as a model the window draws and feeds: a
// move stick (lower left), a look pad (the right half of the screen) and a use button, each
// mapped to the input layer's named axes and buttons. Headless runs and tests drive the same
// mapping through its operations, so game code only ever reads the named axes and buttons.

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nw {

class TouchControls : public Component {
    NW_COMPONENT(TouchControls)

    // Mapping to the input layer.
    std::string move_x_axis = "Horizontal";
    std::string move_y_axis = "Vertical";
    std::string look_x_axis = "Mouse X";
    std::string look_y_axis = "Mouse Y";
    std::string use_button = "Fire2";
    // Layout, as fractions of the screen (x right, y up): where the stick's centre sits, its
    // radius as a fraction of the screen height, and the use button's centre and radius.
    Vec2 stick_center{0.15f, 0.2f};
    float stick_radius = 0.12f;
    Vec2 use_center{0.88f, 0.22f};
    float use_radius = 0.07f;
    // Look pad: axis units per pixel dragged.
    float look_sensitivity = 0.1f;

    // The window's touch events (and tests) in screen pixels, y down from the top.
    void stick_at(Vec2 screen_point);   // a finger on the stick
    void stick_released();
    void look_drag(Vec2 pixels);         // this frame's drag on the look pad
    void use_pressed(bool held);
    // Which control a touch at this point starts, for the window.
    enum class Control { None, Stick, LookPad, Use };
    Control control_at(Vec2 screen_point) const;

    // For scene wiring: hold the use button for one frame.
    void PressUse();

    void on_frame() override;
    void on_disable() override;

private:
    Vec2 stick_value_{0, 0};
    bool release_use_ = false;
};

}  // namespace nw
