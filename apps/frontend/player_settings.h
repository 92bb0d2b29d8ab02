#pragma once
// PlayerSettings: what a player sets for themselves in the window (not level data): look
// sensitivity, inverted look, the on-screen controls' size, opacity and place, sound volumes,
// brightness, language and subtitles. Kept in the settings store under keys of their own,
// all starting with "nw.player." so they never meet the game's keys; the store holds whole
// numbers, so fractions are kept in thousandths.

#include <string_view>

namespace nw {
class SettingsStore;
}

namespace nw::frontend {

struct PlayerSettings {
    float look_sensitivity_x = 1;  // times the game's own look speed
    float look_sensitivity_y = 1;
    bool invert_look = false;
    float touch_scale = 1;        // size of the on-screen controls, times their layout size
    float touch_opacity = 0.5f;   // 0 hides them (they still work)
    float touch_offset_x = 0;     // moves the stick and use button, fraction of the screen
    float touch_offset_y = 0;
    float music_volume = 1;
    float effects_volume = 1;
    float brightness = 1;
    int language = 0;             // index into the level master's languages
    bool subtitles = true;        // dialog lines shown with the speaker named

    // Values outside their ranges are brought into them (see player_settings.cpp).
    void clamp_all();

    // Reads what is stored (a missing key keeps the default); a stored value out of range is one
    // error line and the nearest allowed value is used.
    static PlayerSettings load(const SettingsStore& store);
    void save(SettingsStore& store) const;
};

// The range a setting may take (as stored, checked and clamped), for the settings screen.
struct SettingRange {
    float min = 0, max = 1;
};
SettingRange range_of(float PlayerSettings::* field);

// The store keys, for tests and docs.
inline constexpr std::string_view player_key_prefix = "nw.player.";

}  // namespace nw::frontend
