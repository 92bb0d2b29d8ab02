/*
 * Collects input changes between frames and turns them into one steady picture per frame. The
 * setters touch only source states and latches; begin_frame steps the key and button edges, then
 * works out the axes from the freshly stepped keys, and the getters read the result. A key change
 * is also passed on to the buttons bound to that key. Names are resolved through constant tables
 * whose positions index the member arrays.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace nw {

namespace {

struct ButtonDef {
    std::string_view name;
    std::optional<Key> key;
};

// An entry's position is its index in buttons_ and button_sources_. A button without a key follows
// its own source alone.
constexpr std::array<ButtonDef, 6> button_defs = {{
    {"Fire1", std::nullopt},
    {"Fire2", std::nullopt},
    {"Fire3", std::nullopt},
    {"Jump", Key::Space},
    {"Submit", Key::Return},
    {"Cancel", Key::Escape},
}};

// The enumerators index both axis_names and axes_, so their order must match the names below.
enum AxisId : std::size_t { Horizontal, Vertical, MouseX, MouseY };
constexpr std::array<std::string_view, 4> axis_names = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};

constexpr bool is_mouse_axis(std::size_t index) { return index == MouseX || index == MouseY; }

template <class Names>
std::optional<std::size_t> find_name(const Names& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> find_button(std::string_view name) {
    for (std::size_t i = 0; i < button_defs.size(); ++i) {
        if (button_defs[i].name == name) return i;
    }
    return std::nullopt;
}

// Lands exactly on the target once it is within one step, so it cannot overshoot: from 0.9 toward
// 1 with a step of 0.3 it returns 1.
float move_toward(float current, float target, float max_step) {
    if (std::fabs(target - current) <= max_step) return target;
    return current + (target > current ? max_step : -max_step);
}

}  // namespace

// Only a change of state sets a latch, so a source may repeat the same state without causing a new
// press.
void Input::Edge::set(bool now_held) {
    if (now_held && !source_held) pressed_latch = true;
    if (!now_held && source_held) released_latch = true;
    source_held = now_held;
}

// For a tap that began and ended between frames, both latches are set and source_held is false.
// The first step gives held and down, but not up because was_held is false; the second gives held
// false and up true.
void Input::Edge::step() {
    const bool was_held = held;
    // A press that was already released again still shows as held for this one frame.
    held = source_held || pressed_latch;
    down = pressed_latch;
    // The latch matters when a held key is released and pressed again between frames: held stays
    // true, yet up and down both show in that frame.
    up = was_held && (!held || released_latch);
    pressed_latch = false;
    released_latch = false;
}

bool Input::is_button_name(std::string_view name) { return find_button(name).has_value(); }
bool Input::is_axis_name(std::string_view name) { return find_name(axis_names, name).has_value(); }

// The kind is part of the entry, so the same unknown name is reported once as a button and once as
// an axis.
bool Input::report_once(std::string_view what, std::string_view name) const {
    std::string entry = fmt::format("{} {}", what, name);
    if (reported_.count(entry) != 0) return false;
    reported_.insert(std::move(entry));
    return true;
}

std::optional<std::size_t> Input::button_index(std::string_view name) const {
    // Ties the table sizes to the member arrays, since an index found in a table is used on those
    // arrays unchecked.
    static_assert(button_defs.size() == button_count && axis_names.size() == axis_count);
    if (auto i = find_button(name)) return i;
    if (report_once("button", name)) log::errorf("Input button '{}' is not set up", name);
    return std::nullopt;
}

std::optional<std::size_t> Input::axis_index(std::string_view name) const {
    if (auto i = find_name(axis_names, name)) return i;
    if (report_once("axis", name)) log::errorf("Input axis '{}' is not set up", name);
    return std::nullopt;
}

// The range check covers a Key value cast from an arbitrary integer; callers treat nullptr as a
// key that is not held.
const Input::Edge* Input::key_edge(Key key) const {
    const auto index = static_cast<std::size_t>(key);
    if (index < keys_.size()) return &keys_[index];
    if (report_once("key", std::to_string(index))) log::errorf("Input key {} does not exist", index);
    return nullptr;
}

bool Input::get_key_down(Key key) const {
    const Edge* e = key_edge(key);
    return e && e->down;
}

bool Input::get_key(Key key) const {
    const Edge* e = key_edge(key);
    return e && e->held;
}

bool Input::get_key_up(Key key) const {
    const Edge* e = key_edge(key);
    return e && e->up;
}

bool Input::get_button_down(std::string_view name) const {
    auto i = button_index(name);
    return i && buttons_[*i].down;
}

bool Input::get_button(std::string_view name) const {
    auto i = button_index(name);
    return i && buttons_[*i].held;
}

bool Input::get_button_up(std::string_view name) const {
    auto i = button_index(name);
    return i && buttons_[*i].up;
}

float Input::get_axis(std::string_view name) const {
    auto i = axis_index(name);
    return i ? axes_[*i].smoothed : 0.0f;
}

float Input::get_axis_raw(std::string_view name) const {
    auto i = axis_index(name);
    return i ? axes_[*i].raw : 0.0f;
}

void Input::update_button(std::size_t index) {
    const auto& key = button_defs[index].key;
    // Reads source_held, not held, because held changes only in begin_frame and would be out of
    // date here.
    const bool key_held = key && keys_[static_cast<std::size_t>(*key)].source_held;
    buttons_[index].set(button_sources_[index] || key_held);
}

void Input::set_key(Key key, bool held) {
    if (!key_edge(key)) return;
    keys_[static_cast<std::size_t>(key)].set(held);
    for (std::size_t i = 0; i < button_defs.size(); ++i) {
        if (button_defs[i].key == key) update_button(i);
    }
}

void Input::set_button(std::string_view name, bool held) {
    auto i = button_index(name);
    if (!i) return;
    button_sources_[*i] = held;
    update_button(*i);
}

void Input::set_axis_source(std::string_view name, float value) {
    auto i = axis_index(name);
    if (!i) return;
    // NaN fails every comparison, so the clamp in begin_frame would let it through into the axis
    // values.
    if (!std::isfinite(value)) {
        if (report_once("non-finite", name)) log::errorf("Input axis '{}' was given a non-finite value; using 0", name);
        value = 0;
    }
    // Overwrites rather than adds: if a mouse axis is set twice before a frame, the last value
    // counts.
    axes_[*i].source = value;
    axes_[*i].source_set = true;
}

float Input::key_direction(Key plus_a, Key plus_b, Key minus_a, Key minus_b) const {
    // Uses the stepped state, so a key tapped between frames still moves the axis for one frame.
    // Opposite keys held together cancel to 0.
    auto held = [this](Key k) { return keys_[static_cast<std::size_t>(k)].held; };
    return (held(plus_a) || held(plus_b) ? 1.0f : 0.0f) - (held(minus_a) || held(minus_b) ? 1.0f : 0.0f);
}

void Input::begin_frame(float unscaled_dt) {
    const float dt = std::isfinite(unscaled_dt) && unscaled_dt > 0 ? unscaled_dt : 0.0f;
    // Edges must step before the axes are computed, or key_direction would see the previous
    // frame's keys. They step even when dt is 0.
    for (Edge& e : keys_) e.step();
    for (Edge& e : buttons_) e.step();

    axes_[Horizontal].raw = std::clamp(
        key_direction(Key::D, Key::RightArrow, Key::A, Key::LeftArrow) + axes_[Horizontal].source, -1.0f, 1.0f);
    axes_[Vertical].raw = std::clamp(
        key_direction(Key::W, Key::UpArrow, Key::S, Key::DownArrow) + axes_[Vertical].source, -1.0f, 1.0f);

    for (std::size_t i = 0; i < axes_.size(); ++i) {
        Axis& a = axes_[i];
        if (is_mouse_axis(i)) {
            // A delta belongs to the frame it was set for.
            a.raw = a.source_set ? a.source : 0.0f;
            a.smoothed = a.raw;
            a.source = 0;
            a.source_set = false;
            continue;
        }
        if (a.raw == 0) {
            a.smoothed = move_toward(a.smoothed, 0, gravity * dt);
        } else {
            // Reversing starts again from 0 instead of sliding back through the old direction. At
            // 0.8 with raw -1 and dt 0.1, the value drops to 0 and then moves to -0.3 in the same
            // frame.
            if ((a.smoothed > 0 && a.raw < 0) || (a.smoothed < 0 && a.raw > 0)) a.smoothed = 0;
            // With raw at 1 and dt 0.1 the step is 0.3, so the value goes 0.3, 0.6, 0.9 and
            // reaches 1 in the fourth frame.
            a.smoothed = move_toward(a.smoothed, a.raw, sensitivity * dt);
        }
        // Steps summed in float fall a hair short of the target; that must still count as there.
        if (std::fabs(a.smoothed - a.raw) < 1e-5f) a.smoothed = a.raw;
    }
}

}  // namespace nw
