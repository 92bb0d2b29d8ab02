#pragma once
// Polled input: keys, named buttons and named axes. Sources (the window, the touch overlay,
// a timeline) set held states and axis values at any time; begin_frame, once at the start of
// every frame, turns them into what the game's queries see for that whole frame: went-down and
// went-up edges, held states, raw and smoothed axis values.
//
// A press and release that both happen between two begin_frame calls (a short touch tap)
// still shows as went-down and held for one frame, then went-up the frame after.
//
// Axes: "Horizontal" (D/RightArrow minus A/LeftArrow, plus its source value, clamped to -1..1),
// "Vertical" (W/UpArrow minus S/DownArrow, plus source), "Mouse X", "Mouse Y" (the source
// value set for this frame, 0 when not set again; not smoothed).
// Buttons: "Fire1", "Fire2", "Fire3" (source only), "Jump" (or Space), "Submit" (or Return),
// "Cancel" (or Escape). Asking for any other axis or button name logs one error line per name
// and reads as 0 / false.

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/input/key.h"

namespace nw {

class Input {
public:
    // How far the smoothed Horizontal/Vertical value moves per second toward the raw value,
    // and back toward 0 while the raw value is 0.
    static constexpr float sensitivity = 3.0f;
    static constexpr float gravity = 3.0f;

    // Queries; all describe the frame started by the last begin_frame.
    bool get_key_down(Key key) const;
    bool get_key(Key key) const;
    bool get_key_up(Key key) const;
    float get_axis(std::string_view name) const;
    float get_axis_raw(std::string_view name) const;
    bool get_button_down(std::string_view name) const;
    bool get_button(std::string_view name) const;
    bool get_button_up(std::string_view name) const;

    enum class CursorLock { None, Locked, Confined };
    CursorLock cursor_lock = CursorLock::None;
    bool cursor_visible = true;

    // Feeding. Held states and the Horizontal/Vertical sources stay until set again; a mouse
    // axis source is a per-frame delta and counts for the next frame only.
    void set_key(Key key, bool held);
    void set_button(std::string_view name, bool held);
    void set_axis_source(std::string_view name, float value);

    // Starts a frame that took `unscaled_dt` seconds of real time (so input keeps working while
    // the time scale is 0). Negative or non-finite times count as 0.
    void begin_frame(float unscaled_dt);

    static bool is_button_name(std::string_view name);
    static bool is_axis_name(std::string_view name);

private:
    // One held source and its edges for the current frame.
    struct Edge {
        bool source_held = false;
        bool pressed_latch = false;   // went down since the last begin_frame
        bool released_latch = false;  // went up since the last begin_frame
        bool held = false;
        bool down = false;
        bool up = false;

        void set(bool now_held);
        void step();
    };
    struct Axis {
        float source = 0;
        bool source_set = false;  // mouse axes: set since the last begin_frame
        float raw = 0;
        float smoothed = 0;
    };
    static constexpr std::size_t button_count = 6;
    static constexpr std::size_t axis_count = 4;

    // Index of a known button or axis; otherwise logs the name once and gives nullopt.
    std::optional<std::size_t> button_index(std::string_view name) const;
    std::optional<std::size_t> axis_index(std::string_view name) const;
    const Edge* key_edge(Key key) const;
    bool report_once(std::string_view what, std::string_view name) const;
    void update_button(std::size_t index);
    float key_direction(Key plus_a, Key plus_b, Key minus_a, Key minus_b) const;

    std::array<Edge, key_count> keys_{};
    std::array<bool, button_count> button_sources_{};
    // A button is held while its own source or its key is held; both feed one edge in the
    // order they change, so switching from one to the other mid-hold is no new press.
    std::array<Edge, button_count> buttons_{};
    std::array<Axis, axis_count> axes_{};
    // Names already reported as not set up, so a query in a loop logs once.
    mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace nw
