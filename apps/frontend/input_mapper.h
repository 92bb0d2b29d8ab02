#pragma once
// InputMapper: SDL's events turned into what the game reads from the input layer.
//   keyboard  keys by name (W, A, Alpha1, Space, ...); "Fire2" also on E, "Cancel" on Escape
//   mouse     while the game locks the cursor (and is not paused: a frozen clock frees the
//             pointer for the pause screen): relative motion feeds "Mouse X" / "Mouse Y"
//             (times the player's look sensitivity, y inverted when asked); left button
//             "Fire1", right button "Fire2". While the cursor is free (or Tab frees it), a
//             left click taps the user interface where it lands, as the headless `tap` does.
//   gamepad   left stick "Horizontal" / "Vertical", right stick looks, A "Fire2", X "Fire1",
//             Y "Jump", B and Start "Cancel"
//   touch     a finger that lands on an element of the user interface taps it; otherwise it
//             takes the control of the TouchControls overlay under it (move stick, look pad,
//             use button) or the pause button (top right, "Cancel"), and keeps it until it
//             lifts, so two fingers move and look at once.
// Mouse motion and look drags add up over a frame; begin_frame() hands them to the input
// layer once, before the engine's frame samples it.

#include <functional>
#include <map>
#include <optional>

#include <SDL_events.h>

#include "frontend/player_settings.h"
#include "platform/core/math.h"
#include "platform/input/key.h"

struct _SDL_GameController;

namespace nw {
class Engine;
class TouchControls;
}  // namespace nw

namespace nw::frontend {

// The SDL scancode's key, or nullopt for keys the game has no name for.
std::optional<Key> key_of(SDL_Scancode scancode);

// The pause button of the touch overlay, as fractions of the screen (x right, y up).
inline constexpr Vec2 touch_pause_center{0.94f, 0.9f};
inline constexpr float touch_pause_radius = 0.05f;  // fraction of the screen height

class InputMapper {
public:
    explicit InputMapper(Engine& engine);
    ~InputMapper();

    void set_settings(const PlayerSettings& settings) { settings_ = settings; }
    // A layer over the game (the test ads, the settings screen): while `active` says so the
    // pointer is free, and every tap and click goes to `tap` first. A press that `tap` took
    // hands its moves to `drag` until it lifts (a slider held and pulled).
    void set_overlay(std::function<bool(Vec2)> tap, std::function<bool()> active,
                     std::function<void(Vec2)> drag = {}) {
        overlay_tap_ = std::move(tap);
        overlay_active_ = std::move(active);
        overlay_drag_ = std::move(drag);
    }
    // Returns true when the event was used.
    bool handle(const SDL_Event& event);
    // Before each engine frame: this frame's mouse motion and look drags, the gamepad's look.
    void begin_frame(float real_dt);

    // Whether the window should hold the pointer in relative mode now.
    bool wants_relative_mouse() const;
    // The object of the UI element a pointer or finger is pressing now (press feedback), 0 for none.
    int pressed_object() const { return pressed_object_; }
    // A finger touched the screen since the window opened: the overlay is drawn from then on.
    bool touch_seen() const { return touch_seen_; }
    // The touch overlay in use (the scene's TouchControls), or nullptr.
    TouchControls* touch_controls() const;

    // How much one pixel of relative mouse motion moves "Mouse X" / "Mouse Y" at sensitivity 1.
    static constexpr float mouse_axis_per_pixel = 0.1f;
    // "Mouse X" per frame at full right-stick deflection, at 60 frames a second.
    static constexpr float stick_look_per_frame = 1.5f;
    static constexpr float stick_dead_zone = 0.15f;

private:
    enum class Finger { Ui, Stick, Look, Use, Pause, Overlay, None };
    struct FingerState {
        Finger role = Finger::None;
        Vec2 last;
    };
    Vec2 to_screen(float nx, float ny) const;
    void set_fire2();
    void set_cancel();
    void finger_down(SDL_FingerID id, Vec2 at);
    void finger_motion(SDL_FingerID id, Vec2 at);
    void finger_up(SDL_FingerID id);
    bool ui_hit(Vec2 at) const;
    void apply_touch_layout();

    Engine& engine_;
    PlayerSettings settings_;
    Vec2 mouse_motion_;
    Vec2 look_drag_;
    Vec2 right_stick_;
    Vec2 left_stick_;
    bool pointer_freed_ = false;  // Tab: the pointer shows while the game locks the cursor
    bool key_e_ = false, mouse_right_ = false, pad_a_ = false;
    bool key_escape_ = false, pad_b_ = false, pad_start_ = false, touch_pause_ = false;
    bool mouse_left_ = false, pad_x_ = false;
    int pressed_object_ = 0;
    bool dragging_slider_ = false;
    bool overlay_pressed_ = false;  // the mouse's left button went down on the overlay
    bool touch_seen_ = false;
    std::map<SDL_FingerID, FingerState> fingers_;
    struct DesignedLayout {
        Vec2 stick_center;
        float stick_radius = 0;
        Vec2 use_center;
        float use_radius = 0;
    };
    std::map<int, DesignedLayout> designed_;  // by the overlay object's instance id
    _SDL_GameController* pad_ = nullptr;
    std::function<bool(Vec2)> overlay_tap_;
    std::function<bool()> overlay_active_;
    std::function<void(Vec2)> overlay_drag_;
};

}  // namespace nw::frontend
