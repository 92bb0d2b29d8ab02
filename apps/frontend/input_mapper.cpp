/*
 * Routes SDL events to the engine's Input, the UiSystem, the TouchControls and an optional overlay
 * layer. handle() writes keys, buttons and the left stick at once, while mouse motion and look
 * drags are summed until begin_frame() hands them over, so begin_frame() has to run before each
 * engine frame. Where several devices drive one button, each has its own flag and the button is
 * set from all of them together. A finger gets its role when it lands, and that role decides what
 * its later moves and its lift do. wants_relative_mouse() decides whether the mouse looks around
 * or points at the interface.
 */
#include "frontend/input_mapper.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/input/touch_controls.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"

namespace nw::frontend {

std::optional<Key> key_of(SDL_Scancode s) {
    // The offset from the first scancode is added to the first Key, so Key::A to Key::Z must stay
    // consecutive and in order, like the digit and keypad runs below. SDL_SCANCODE_D is 3 past A
    // and gives Key::A + 3.
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    // SDL puts 1..9 first and 0 last on the digit row.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return static_cast<Key>(static_cast<int>(Key::Alpha1) + (s - SDL_SCANCODE_1));
    if (s == SDL_SCANCODE_0) return Key::Alpha0;
    // SDL puts keypad 0 after keypad 9, so it falls outside this run and is matched in the switch.
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Keypad1) + (s - SDL_SCANCODE_KP_1));
    switch (s) {
        case SDL_SCANCODE_KP_0: return Key::Keypad0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_KP_ENTER: return Key::Return;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_UP: return Key::UpArrow;
        case SDL_SCANCODE_DOWN: return Key::DownArrow;
        case SDL_SCANCODE_LEFT: return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT: return Key::RightArrow;
        default: return std::nullopt;
    }
}

namespace {

// Inside the dead zone the result is 0; beyond it the rest of the travel is stretched back to
// 0..1, so the output doesn't jump at the edge. With a zone of 0.15, 0.1 gives 0, 0.575 gives
// (0.575 - 0.15) / 0.85 = 0.5, and -0.575 gives -0.5.
float dead_zone(float v) {
    const float a = std::fabs(v);
    if (a < InputMapper::stick_dead_zone) return 0;
    return std::copysign((a - InputMapper::stick_dead_zone) / (1 - InputMapper::stick_dead_zone), v);
}

// Sint16 reaches one step further down than up: -32768 / 32767 is just below -1, which the clamp
// takes off.
float axis_value(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

InputMapper::InputMapper(Engine& engine) : engine_(engine) {}

InputMapper::~InputMapper() {
    if (pad_) SDL_GameControllerClose(pad_);
}

// SDL gives finger positions as fractions of the window. On a 1280x720 screen (0.5, 0.25) becomes
// (640, 180), with y still growing downwards.
Vec2 InputMapper::to_screen(float nx, float ny) const {
    return {nx * static_cast<float>(engine_.screen_width()), ny * static_cast<float>(engine_.screen_height())};
}

// Searched afresh on each call and not cached, so a change of scene leaves no stale pointer. The
// result can differ between a finger's landing and its lift, so callers test for nullptr every
// time.
TouchControls* InputMapper::touch_controls() const {
    for (TouchControls* t : engine_.scene().find_objects_of_type<TouchControls>())
        if (t->is_active_and_enabled()) return t;
    return nullptr;
}

bool InputMapper::wants_relative_mouse() const {
    if (overlay_active_ && overlay_active_()) return false;
    // A paused game (frozen clock) shows its screen: the pointer is free to click it.
    if (engine_.clock().time_scale() == 0) return false;
    return engine_.input().cursor_lock == Input::CursorLock::Locked && !pointer_freed_;
}

bool InputMapper::ui_hit(Vec2 at) const {
    auto* ui = engine_.service<UiSystem>();
    return ui && ui->raycast(at) != nullptr;
}

// Works out the button from all its sources, so letting go of one doesn't release it while another
// is held: with E down, releasing the right mouse button still leaves "Fire2" pressed.
void InputMapper::set_fire2() { engine_.input().set_button("Fire2", key_e_ || mouse_right_ || pad_a_); }

void InputMapper::set_cancel() {
    engine_.input().set_button("Cancel", pad_b_ || pad_start_ || touch_pause_);
}

bool InputMapper::handle(const SDL_Event& e) {
    Input& input = engine_.input();
    auto* ui = engine_.service<UiSystem>();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat changes no state. Without this check a held Tab would flip
            // pointer_freed_ over and over.
            if (e.key.repeat) return true;
            const bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.keysym.scancode == SDL_SCANCODE_TAB) pointer_freed_ = !pointer_freed_;
            // E counts twice: as a source of "Fire2" here and as an ordinary key through key_of()
            // below.
            if (e.key.keysym.scancode == SDL_SCANCODE_E) {
                key_e_ = down;
                set_fire2();
            }
            if (auto key = key_of(e.key.keysym.scancode)) {
                input.set_key(*key, down);
                return true;
            }
            return false;
        }
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches. The finger events already cover those,
            // so taking both would count each touch twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            // A press the overlay took owns the motion until the button lifts, even if the pointer
            // mode changes meanwhile. After that, motion is either look or a slider drag, not
            // both.
            if (overlay_pressed_) {
                if (overlay_drag_) overlay_drag_({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            } else if (wants_relative_mouse()) {
                mouse_motion_ += Vec2{static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)};
            } else if (dragging_slider_ && ui) {
                // A held slider follows the pointer by being tapped again at each new position.
                ui->tap({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            }
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return false;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const Vec2 at{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            if (e.button.button == SDL_BUTTON_LEFT) {
                // Cleared on every left release, before any test of the pointer mode, so an
                // overlay drag can't outlive its press.
                if (!down) overlay_pressed_ = false;
                // The overlay is asked only while the pointer is free. When it takes the press,
                // neither the interface nor "Fire1" sees it.
                if (down && !wants_relative_mouse() && overlay_tap_ && overlay_tap_(at)) {
                    overlay_pressed_ = true;
                    return true;
                }
                if (!wants_relative_mouse() && down && ui) {
                    SceneObject* hit = ui->raycast(at);
                    pressed_object_ = hit ? hit->instance_id() : 0;
                    // The ray may hit a piece of the slider and not the slider's own object, so
                    // the parents are searched too.
                    dragging_slider_ = hit && hit->get_component_in_parent<Slider>();
                    ui->tap(at);
                    // A click on an element stops here and doesn't fire as well.
                    if (hit) return true;
                    // A click outside every element goes back to looking around.
                    pointer_freed_ = false;
                }
                if (!down) {
                    pressed_object_ = 0;
                    dragging_slider_ = false;
                }
                // The mode is asked again because a miss may just have cleared pointer_freed_: if
                // the game locks the cursor, that same click then counts as "Fire1". A release
                // gives false in either mode, so the mouse can't leave the button stuck.
                mouse_left_ = down && wants_relative_mouse();
                input.set_button("Fire1", mouse_left_ || pad_x_);
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                mouse_right_ = down;
                set_fire2();
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // The first pad opened is the one used; others are ignored while it is connected.
            if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // For this event `which` is an instance id, whereas in the added event it is a device
            // index, so the open pad's instance id is what must be compared.
            if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
                // No more axis events come from a removed pad. A stick held over at that moment
                // would otherwise go on turning the view in begin_frame().
                left_stick_ = right_stick_ = {};
                input.set_axis_source("Horizontal", 0);
                input.set_axis_source("Vertical", 0);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            const float v = dead_zone(axis_value(e.caxis.value));
            switch (e.caxis.axis) {
                // Stick y grows downwards; "Vertical" grows forwards.
                case SDL_CONTROLLER_AXIS_LEFTX: left_stick_.x = v; input.set_axis_source("Horizontal", v); break;
                case SDL_CONTROLLER_AXIS_LEFTY: left_stick_.y = -v; input.set_axis_source("Vertical", -v); break;
                // The right stick is only stored. SDL reports changes, not a held position, so
                // begin_frame() applies it every frame.
                case SDL_CONTROLLER_AXIS_RIGHTX: right_stick_.x = v; break;
                case SDL_CONTROLLER_AXIS_RIGHTY: right_stick_.y = -v; break;
                default: return false;
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A: pad_a_ = down; set_fire2(); break;
                case SDL_CONTROLLER_BUTTON_X: pad_x_ = down; input.set_button("Fire1", mouse_left_ || pad_x_); break;
                case SDL_CONTROLLER_BUTTON_Y: input.set_button("Jump", down); break;
                case SDL_CONTROLLER_BUTTON_B: pad_b_ = down; set_cancel(); break;
                case SDL_CONTROLLER_BUTTON_START: pad_start_ = down; set_cancel(); break;
                default: return false;
            }
            return true;
        }
        case SDL_FINGERDOWN:
            touch_seen_ = true;
            finger_down(e.tfinger.fingerId, to_screen(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERMOTION:
            finger_motion(e.tfinger.fingerId, to_screen(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERUP:
            finger_up(e.tfinger.fingerId);
            return true;
        default:
            return false;
    }
}

void InputMapper::apply_touch_layout() {
    // The player's size and place for the overlay, over the layout the scene gave it.
    TouchControls* t = touch_controls();
    if (!t) return;
    auto [it, added] = designed_.try_emplace(t->object().instance_id());
    // The scene's own values are saved the first time an overlay is seen, before anything is
    // written to it. Each frame then starts from these and not from the last result: at a
    // touch_scale of 1.2 a radius of 0.1 stays 0.12 instead of growing to 0.144 on the second
    // frame.
    if (added) it->second = {t->stick_center, t->stick_radius, t->use_center, t->use_radius};
    const DesignedLayout& d = it->second;
    const Vec2 offset{settings_.touch_offset_x, settings_.touch_offset_y};
    t->stick_center = d.stick_center + offset;
    t->use_center = d.use_center + Vec2{-offset.x, offset.y};  // the use button mirrors the stick
    t->stick_radius = d.stick_radius * settings_.touch_scale;
    t->use_radius = d.use_radius * settings_.touch_scale;
}

// Offers the touch to the overlay, the interface, the pause button and the touch controls in that
// order; the first to take it sets the finger's role.
void InputMapper::finger_down(SDL_FingerID id, Vec2 at) {
    FingerState state;
    state.last = at;
    TouchControls* t = touch_controls();
    const float h = static_cast<float>(engine_.screen_height()), w = static_cast<float>(engine_.screen_width());
    // Turned into fractions with y up, to match touch_pause_center. Scaling dx by w / h puts both
    // distances in screen heights, which keeps the button round. At 1280x720 its centre is at
    // pixel (1203.2, 72) with a radius of 36; a touch at (1232, 72) has dx = 0.0225 * 1280 / 720 =
    // 0.04, within 0.05.
    const Vec2 f{at.x / w, 1 - at.y / h};
    const float dx = (f.x - touch_pause_center.x) * w / h, dy = f.y - touch_pause_center.y;
    if (overlay_tap_ && overlay_tap_(at)) {
        state.role = Finger::Overlay;
    } else if (ui_hit(at)) {
        state.role = Finger::Ui;
        // Not null here, since ui_hit() is true only when there is a UiSystem.
        auto* ui = engine_.service<UiSystem>();
        SceneObject* hit = ui->raycast(at);
        pressed_object_ = hit ? hit->instance_id() : 0;
        ui->tap(at);
    } else if (t && dx * dx + dy * dy <= touch_pause_radius * touch_pause_radius) {
        state.role = Finger::Pause;
        touch_pause_ = true;
        set_cancel();
    } else if (t) {
        switch (t->control_at(at)) {
            case TouchControls::Control::Stick: state.role = Finger::Stick; t->stick_at(at); break;
            case TouchControls::Control::LookPad: state.role = Finger::Look; break;
            case TouchControls::Control::Use: state.role = Finger::Use; t->use_pressed(true); break;
            case TouchControls::Control::None: break;
        }
    }
    // Stored even with the role None, so a finger that landed on nothing doesn't pick up a control
    // by sliding over it.
    fingers_[id] = state;
}

void InputMapper::finger_motion(SDL_FingerID id, Vec2 at) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    FingerState& state = it->second;
    TouchControls* t = touch_controls();
    if (state.role == Finger::Stick && t) t->stick_at(at);
    // Only the step since the last event is added: a move from (100, 50) to (104, 47) adds (4,
    // -3).
    if (state.role == Finger::Look) look_drag_ += at - state.last;
    if (state.role == Finger::Overlay && overlay_drag_) overlay_drag_(at);
    if (state.role == Finger::Ui) {
        auto* ui = engine_.service<UiSystem>();
        SceneObject* hit = ui ? ui->raycast(at) : nullptr;
        // Only sliders are tapped again while the finger moves; other elements would be triggered
        // on every motion event.
        if (hit && hit->get_component_in_parent<Slider>()) ui->tap(at);
    }
    state.last = at;
}

// Releases whatever the finger's role took hold of. Look and Overlay have nothing to release.
void InputMapper::finger_up(SDL_FingerID id) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    TouchControls* t = touch_controls();
    switch (it->second.role) {
        case Finger::Stick: if (t) t->stick_released(); break;
        case Finger::Use: if (t) t->use_pressed(false); break;
        case Finger::Pause: touch_pause_ = false; set_cancel(); break;
        case Finger::Ui: pressed_object_ = 0; break;
        default: break;
    }
    fingers_.erase(it);
}

void InputMapper::begin_frame(float real_dt) {
    Input& input = engine_.input();
    apply_touch_layout();
    const float invert = settings_.invert_look ? -1.0f : 1.0f;
    // Screen y grows downwards and "Mouse Y" upwards, hence the minus. 20 pixels right and 5 down
    // give (2.0, -0.5).
    Vec2 look{mouse_motion_.x * mouse_axis_per_pixel, -mouse_motion_.y * mouse_axis_per_pixel};
    // The stick turns at the same speed whatever the frame rate.
    const float frames = std::clamp(real_dt * 60.0f, 0.0f, 6.0f);
    // At 60 frames a second `frames` is 1 and a full stick adds 1.5; at 30 it is 2 and adds 3.0.
    // The cap of 6, a tenth of a second, limits the swing after a long stall.
    look += right_stick_ * (stick_look_per_frame * frames);
    if (look.x != 0 || look.y != 0) {
        input.set_axis_source("Mouse X", look.x * settings_.look_sensitivity_x);
        input.set_axis_source("Mouse Y", look.y * settings_.look_sensitivity_y * invert);
    }
    if (look_drag_.x != 0 || look_drag_.y != 0) {
        if (TouchControls* t = touch_controls()) {
            // The drag is passed on in screen pixels with y down, without the mouse's scale or
            // sign change; only sensitivity and inversion are applied.
            t->look_drag({look_drag_.x * settings_.look_sensitivity_x, look_drag_.y * settings_.look_sensitivity_y * invert});
        }
    }
    // Both sums are cleared even when nothing took them, so old motion can't turn the view in a
    // later frame.
    mouse_motion_ = {};
    look_drag_ = {};
}

}  // namespace nw::frontend
