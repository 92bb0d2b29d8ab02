// The on-screen controls drive the named axes and buttons that game code reads.

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/input/touch_controls.h"

namespace nw {
namespace {

TEST(TouchControls, StickLookPadAndUseButtonFeedTheNamedInputs) {
    Engine engine;
    engine.set_screen_size(1000, 500);
    Scene& scene = engine.reset_scene("Touch");
    TouchControls* touch = scene.create_object("controls")->add_component<TouchControls>();

    // The stick's centre is at (0.15, 0.2) of the screen, radius 0.12 of its height (60 px).
    const Vec2 centre{150, 400};
    EXPECT_EQ(touch->control_at(centre), TouchControls::Control::Stick);
    EXPECT_EQ(touch->control_at({880, 390}), TouchControls::Control::Use);
    EXPECT_EQ(touch->control_at({700, 100}), TouchControls::Control::LookPad);
    EXPECT_EQ(touch->control_at({300, 100}), TouchControls::Control::None);

    touch->stick_at({centre.x, centre.y - 120});  // twice the radius up: full deflection, clamped
    touch->look_drag({10, -20});                   // right and up
    engine.run_frame(0.02);
    EXPECT_FLOAT_EQ(engine.input().get_axis_raw("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(engine.input().get_axis_raw("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(engine.input().get_axis_raw("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(engine.input().get_axis_raw("Mouse Y"), 2.0f);

    touch->stick_released();
    touch->PressUse();
    engine.run_frame(0.02);
    EXPECT_FLOAT_EQ(engine.input().get_axis_raw("Vertical"), 0.0f);
    EXPECT_TRUE(engine.input().get_button_down("Fire2")) << "a wired press is one press";
    engine.run_frame(0.02);
    EXPECT_FALSE(engine.input().get_button("Fire2"));
}

}  // namespace
}  // namespace nw
