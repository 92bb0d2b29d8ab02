/*
 * Turns touches in screen pixels into values on the input layer's named axes and buttons. A touch
 * is first classified by control_at, then fed to the stick, look or use methods, which convert it
 * and write straight to the input layer. Two pieces of state outlive a call: the current stick
 * deflection and a pending release of the use button, and both are settled when the component is
 * disabled.
 */
#include "platform/input/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine_context.h"
#include "platform/input/input.h"

namespace nw {

void TouchControls::describe(Describe<TouchControls>& d) {
    d.field("move_x_axis", &TouchControls::move_x_axis);
    d.field("move_y_axis", &TouchControls::move_y_axis);
    d.field("look_x_axis", &TouchControls::look_x_axis);
    d.field("look_y_axis", &TouchControls::look_y_axis);
    d.field("use_button", &TouchControls::use_button);
    d.field("stick_center", &TouchControls::stick_center);
    d.field("stick_radius", &TouchControls::stick_radius);
    d.field("use_center", &TouchControls::use_center);
    d.field("use_radius", &TouchControls::use_radius);
    d.field("look_sensitivity", &TouchControls::look_sensitivity);
    d.op("PressUse", &TouchControls::PressUse);
}

namespace {
// Screen pixels (y down) to screen fractions (y up).
Vec2 to_fraction(const EngineContext& e, Vec2 p) {
    // On a 1000 by 500 screen, pixel (250, 100) becomes (0.25, 0.8).
    return {p.x / static_cast<float>(e.screen_width()), 1.0f - p.y / static_cast<float>(e.screen_height())};
}
}  // namespace

TouchControls::Control TouchControls::control_at(Vec2 screen_point) const {
    const EngineContext& e = engine();
    const Vec2 f = to_fraction(e, screen_point);
    const float aspect = static_cast<float>(e.screen_width()) / static_cast<float>(e.screen_height());
    auto within = [&](Vec2 centre, float radius) {
        // Radii are fractions of the screen height; x distances scale by the aspect ratio.
        const float dx = (f.x - centre.x) * aspect, dy = f.y - centre.y;
        return dx * dx + dy * dy <= radius * radius;
    };
    // The order settles overlaps: with the default layout the use button lies inside the right
    // half, so the look pad would swallow it if tested first.
    if (within(use_center, use_radius)) return Control::Use;
    // The stick catches touches up to one and a half radii out, 0.18 of the screen height by
    // default, though deflection is already full at one radius.
    if (within(stick_center, stick_radius * 1.5f)) return Control::Stick;
    if (f.x >= 0.5f) return Control::LookPad;
    return Control::None;
}

void TouchControls::stick_at(Vec2 screen_point) {
    const EngineContext& e = engine();
    const Vec2 f = to_fraction(e, screen_point);
    const float aspect = static_cast<float>(e.screen_width()) / static_cast<float>(e.screen_height());
    // Deflection is the offset in stick radii. On a 2:1 screen with the default layout, a touch at
    // x = 0.21 is 0.06 * 2 / 0.12 = 1, full right.
    Vec2 v{(f.x - stick_center.x) * aspect / stick_radius, (f.y - stick_center.y) / stick_radius};
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length > 1) v = {v.x / length, v.y / length};  // the stick's rim is full deflection
    // Remembered after clamping so that on_disable can tell whether the axes still need zeroing.
    stick_value_ = v;
    engine().input().set_axis_source(move_x_axis, v.x);
    engine().input().set_axis_source(move_y_axis, v.y);
}

void TouchControls::stick_released() {
    stick_value_ = {0, 0};
    engine().input().set_axis_source(move_x_axis, 0);
    engine().input().set_axis_source(move_y_axis, 0);
}

void TouchControls::look_drag(Vec2 pixels) {
    // Dragging up looks up: screen y grows downwards.
    engine().input().set_axis_source(look_x_axis, pixels.x * look_sensitivity);
    engine().input().set_axis_source(look_y_axis, -pixels.y * look_sensitivity);
}

void TouchControls::use_pressed(bool held) { engine().input().set_button(use_button, held); }

// Presses now and leaves the release to on_frame, or to on_disable if that comes first.
void TouchControls::PressUse() {
    use_pressed(true);
    release_use_ = true;
}

void TouchControls::on_frame() {
    // A press from wiring lasts one frame: it was seen by this frame's queries.
    if (release_use_) {
        release_use_ = false;
        use_pressed(false);
    }
}

void TouchControls::on_disable() {
    if (stick_value_.x != 0 || stick_value_.y != 0) stick_released();
    if (release_use_) {
        release_use_ = false;
        use_pressed(false);
    }
}

}  // namespace nw
