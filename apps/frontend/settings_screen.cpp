/*
 * Every row of the screen points at one member of the shared PlayerSettings, and that single table
 * drives layout, drawing and input. The layout is worked out afresh from the engine's screen size
 * for each draw, drag and tap on the open screen, so what is drawn and what can be hit stay in
 * step after a resize. A tap edits the setting in place, and a tap on a slider also records its
 * row in `held_row_`, which later drags need in order to act. Edits live only in memory until
 * close() saves and commits them.
 */
#include "frontend/settings_screen.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <imgui.h>

#include "frontend/ui_renderer.h"
#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"

namespace nw::frontend {

SettingsScreen::SettingsScreen(Engine& engine, PlayerSettings& settings, std::function<bool()> pointer_free,
                               std::function<void()> changed, std::vector<std::string> languages)
    : engine_(engine),
      settings_(settings),
      pointer_free_(std::move(pointer_free)),
      changed_(std::move(changed)),
      languages_(std::move(languages)) {
    using S = PlayerSettings;
    // Entries follow Row's member order (label, slider, toggle, choice), so a switch needs one
    // nullptr before its pointer and a choice needs two. One of the three must be set: code that
    // finds neither a toggle nor a choice goes through `slider` without a null check.
    rows_ = {
        {"Music volume", &S::music_volume},
        {"Effects volume", &S::effects_volume},
        {"Brightness", &S::brightness},
        {"Look speed, left and right", &S::look_sensitivity_x},
        {"Look speed, up and down", &S::look_sensitivity_y},
        {"Invert look", nullptr, &S::invert_look},
        {"Touch controls: size", &S::touch_scale},
        {"Touch controls: opacity", &S::touch_opacity},
        {"Touch controls: in from the sides", &S::touch_offset_x},
        {"Touch controls: up from the bottom", &S::touch_offset_y},
    };
    // With one language there is nothing to choose.
    if (languages_.size() > 1) rows_.push_back({"Language", nullptr, nullptr, &S::language});
    // Rows appear from top to bottom in the order added, which makes this one the last: row 11, or
    // row 12 when the language row is there.
    rows_.push_back({"Subtitles of dialogs", nullptr, &S::subtitles});
}

// An empty `pointer_free_` keeps the button hidden; it is tested first because calling an empty
// std::function throws.
bool SettingsScreen::button_shown() const { return !open_ && pointer_free_ && pointer_free_(); }

void SettingsScreen::show() {
    open_ = true;
    held_row_ = -1;
}

void SettingsScreen::close() {
    // Closing a screen that is already closed must not save and commit again.
    if (!open_) return;
    open_ = false;
    held_row_ = -1;
    settings_.save(engine_.store());
    engine_.store().commit();
}

SettingsScreen::Layout SettingsScreen::layout() const {
    const auto w = static_cast<float>(engine_.screen_width()), h = static_cast<float>(engine_.screen_height());
    // The 7% share takes over from the 44 floor above a height of about 629; at 1080 it gives
    // 75.6.
    const float finger = std::max(44.0f, h * 0.07f);  // a finger's width at least
    Layout l;
    l.button = {12, 12, finger * 2.6f, finger};
    // The width is 1.2 times the height but at least 480, and the screen less 12 at each side caps
    // both. A 1920 x 1080 screen gives 1296; a 400 x 800 one gives 376.
    const float panel_w = std::min(w - 24, std::max(h * 1.2f, 480.0f));
    l.panel = {(w - panel_w) / 2, h * 0.03f, panel_w, h * 0.94f};
    l.done = {l.panel.x + (l.panel.width - finger * 3) / 2, l.panel.bottom() - finger - 10, finger * 3, finger};
    const float top = l.panel.y + finger * 1.2f;
    // The rows share the space between the title and the Done button, so an added row makes all of
    // them thinner instead of running over. At a height of 1080 with 11 rows each gets about 75.5.
    // The constructor's rows keep the divisor above zero.
    const float row_h = (l.done.y - 8 - top) / static_cast<float>(rows_.size());
    // One rectangle is pushed per row in the same order, because tap(), drag() and draw() use a
    // row's index to find its control.
    for (size_t i = 0; i < rows_.size(); ++i) {
        const float y = top + row_h * static_cast<float>(i);
        const Row& row = rows_[i];
        const float x = l.panel.x + l.panel.width * 0.5f;
        if (row.toggle || row.choice)
            l.controls.push_back({x, y + row_h * 0.1f, std::min(finger * 2, l.panel.width * 0.2f), row_h * 0.8f});
        else
            l.controls.push_back({x, y + row_h * 0.1f, l.panel.width * 0.34f, row_h * 0.8f});
    }
    return l;
}

std::string SettingsScreen::value_text(const Row& row) const {
    if (row.toggle) return settings_.*row.toggle ? "On" : "Off";
    if (row.choice) {
        const int v = settings_.*row.choice;
        // An index outside the list is shown as its number: 7 with three languages reads "7".
        return v >= 0 && static_cast<size_t>(v) < languages_.size() ? languages_[static_cast<size_t>(v)]
                                                                    : fmt::format("{}", v);
    }
    const float v = settings_.*row.slider;
    // Comparing member pointers picks the format. Rounding instead of truncating keeps a value
    // stored a hair under a whole percent from showing one too low.
    if (row.slider == &PlayerSettings::music_volume || row.slider == &PlayerSettings::effects_volume ||
        row.slider == &PlayerSettings::touch_opacity)
        return fmt::format("{}%", static_cast<int>(std::lround(v * 100)));
    // Offsets go both ways, so the sign is shown for positive values too: 0.05 reads "+5%".
    if (row.slider == &PlayerSettings::touch_offset_x || row.slider == &PlayerSettings::touch_offset_y)
        return fmt::format("{:+}%", static_cast<int>(std::lround(v * 100)));
    return fmt::format("x{:.2f}", v);
}

void SettingsScreen::set_slider(const Row& row, const Rect& track, float x) {
    // The position along the track becomes a share of the range, and points past an end count as
    // that end. With a range of 0 to 2 and a track 400 wide starting at 100, x = 251 gives t =
    // 0.3775, which rounds to step 38 and a value of 0.76.
    const SettingRange r = range_of(row.slider);
    const float t = track.width > 0 ? std::clamp((x - track.x) / track.width, 0.0f, 1.0f) : 0.0f;
    // Steps of a hundredth of the range: a finger can reach each end and the middle exactly.
    const float step = (r.max - r.min) / 100;
    float v = r.min + std::round(t * 100) * step;
    // Adding up the steps in floating point can land slightly past an end, so the result is
    // clamped once more.
    v = std::clamp(v, r.min, r.max);
    // Many drag positions fall on the same step; stopping here spares `changed_` a call for each
    // of them.
    if (v == settings_.*row.slider) return;
    settings_.*row.slider = v;
    if (changed_) changed_();
}

bool SettingsScreen::tap(Vec2 p) {
    // Any new tap lets go of the slider, even one that misses every row, so a drag after it cannot
    // move the old one.
    held_row_ = -1;
    if (!open_) {
        if (button_shown() && layout().button.contains(p)) {
            show();
            return true;
        }
        return false;
    }
    const Layout l = layout();
    if (l.done.contains(p)) {
        close();
        return true;
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        // The whole height of the row's control, and a little either side of a track.
        const Rect& c = l.controls[i];
        // A press just beyond a track's end still takes the slider, and set_slider() then clamps
        // it to that end.
        const Rect reach{c.x - 12, c.y, c.width + 24, c.height};
        if (!reach.contains(p)) continue;
        if (row.toggle) {
            settings_.*row.toggle = !(settings_.*row.toggle);
            if (changed_) changed_();
        } else if (row.choice) {
            // The next language, round to the first; a stored index past the list goes to the first.
            const int next = settings_.*row.choice + 1;
            // With three languages the index goes 0, 1, 2, 0; a stored 9 becomes 10, fails the
            // test and turns into 0, as does a stored -5.
            settings_.*row.choice = next >= 0 && static_cast<size_t>(next) < languages_.size() ? next : 0;
            if (changed_) changed_();
        } else {
            held_row_ = static_cast<int>(i);
            set_slider(row, c, p.x);
        }
        break;
    }
    return true;  // the screen covers the game
}

void SettingsScreen::drag(Vec2 p) {
    // Only x matters from here on, so the finger may wander off the row vertically. The held index
    // stays valid because `rows_` is filled in the constructor alone.
    if (!open_ || held_row_ < 0) return;
    const Layout l = layout();
    set_slider(rows_[static_cast<size_t>(held_row_)], l.controls[static_cast<size_t>(held_row_)], p.x);
}

void SettingsScreen::draw(ImDrawList& list, UiRenderer& ui) const {
    const Layout l = layout();
    auto box = [&](const Rect& r, ImU32 fill, float round = 6) {
        list.AddRectFilled({r.x, r.y}, {r.right(), r.bottom()}, fill, round);
    };
    const ImU32 white = IM_COL32(235, 235, 235, 255), dim = IM_COL32(150, 150, 160, 255);
    const ImU32 accent = IM_COL32(200, 160, 70, 255), button = IM_COL32(60, 60, 78, 240);
    if (button_shown()) {
        box(l.button, button);
        const float size = l.button.height * 0.45f;
        ui.text(list, {l.button.x + (l.button.width - ui.text_width(size, "Settings")) / 2, l.button.y + l.button.height * 0.27f},
                size, white, "Settings");
        return;
    }
    if (!open_) return;
    const auto h = static_cast<float>(engine_.screen_height());
    box({0, 0, static_cast<float>(engine_.screen_width()), h}, IM_COL32(0, 0, 0, 150), 0);
    box(l.panel, IM_COL32(22, 22, 30, 245), 10);
    const float title = l.done.height * 0.55f;
    ui.text(list, {l.panel.x + (l.panel.width - ui.text_width(title, "Settings")) / 2, l.panel.y + l.done.height * 0.3f},
            title, accent, "Settings");
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        const Rect& c = l.controls[i];
        const float size = std::clamp(c.height * 0.5f, 12.0f, h * 0.035f);
        const float text_y = c.y + (c.height - size) / 2;
        ui.text(list, {l.panel.x + l.panel.width * 0.05f, text_y}, size, white, row.label);
        ui.text(list, {l.panel.x + l.panel.width * 0.86f, text_y}, size, dim, value_text(row));
        if (row.choice) {
            box(c, IM_COL32(70, 70, 85, 255), c.height / 2);
            const float arrow = c.height * 0.5f;
            ui.text(list, {c.x + (c.width - ui.text_width(arrow, ">")) / 2, c.y + (c.height - arrow) / 2}, arrow, white, ">");
        } else if (row.toggle) {
            const bool on = settings_.*row.toggle;
            box(c, on ? accent : IM_COL32(70, 70, 85, 255), c.height / 2);
            const float knob = c.height * 0.8f;
            // The knob is 0.8 of the switch's height and keeps a tenth as margin: at a height of
            // 60 it is 48 wide and sits 6 from the left or right end.
            const float kx = on ? c.right() - knob - c.height * 0.1f : c.x + c.height * 0.1f;
            box({kx, c.y + c.height * 0.1f, knob, knob}, white, knob / 2);
        } else {
            const SettingRange r = range_of(row.slider);
            // The same share of the range that set_slider() works from, in reverse. The guard
            // avoids dividing by an empty range, and the clamp keeps the knob on the track if the
            // setting lies outside its range.
            const float t = r.max > r.min ? std::clamp((settings_.*row.slider - r.min) / (r.max - r.min), 0.0f, 1.0f) : 0.0f;
            const float bar = std::max(4.0f, c.height * 0.16f);
            const Rect track{c.x, c.y + (c.height - bar) / 2, c.width, bar};
            box(track, IM_COL32(70, 70, 85, 255), bar / 2);
            box({track.x, track.y, track.width * t, bar}, accent, bar / 2);
            const float knob = std::min(c.height * 0.7f, 28.0f);
            box({track.x + track.width * t - knob / 2, c.y + (c.height - knob) / 2, knob, knob}, white, knob / 2);
        }
    }
    box(l.done, button);
    const float size = l.done.height * 0.45f;
    ui.text(list, {l.done.x + (l.done.width - ui.text_width(size, "Done")) / 2, l.done.y + l.done.height * 0.27f}, size,
            white, "Done");
}

}  // namespace nw::frontend
