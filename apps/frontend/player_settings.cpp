/*
 * A table of member pointers drives clamping, loading, saving and range lookup, so the four agree
 * on keys and limits. Each loop walks the table and branches on the pointer type a row holds:
 * float, bool or int. Loading starts from the struct's defaults and overwrites only what the store
 * has; saving writes every row but does not call commit, so that stays with the caller.
 */
#include "frontend/player_settings.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "platform/core/log.h"
#include "platform/store/settings_store.h"

namespace nw::frontend {

namespace {

// One line per setting: its key, where it lives, and the range it may take.
struct Entry {
    std::string_view key;
    // The pointer's type also picks the stored form: thousandths for a float, 0 or 1 for a bool,
    // the number itself for an int.
    std::variant<float PlayerSettings::*, bool PlayerSettings::*, int PlayerSettings::*> field;
    // Int rows cast these to int, and bool rows never read them.
    float min, max;
};

const Entry entries[] = {
    {"look_sensitivity_x", &PlayerSettings::look_sensitivity_x, 0.1f, 5},
    {"look_sensitivity_y", &PlayerSettings::look_sensitivity_y, 0.1f, 5},
    {"invert_look", &PlayerSettings::invert_look, 0, 1},
    {"touch_scale", &PlayerSettings::touch_scale, 0.5f, 2},
    {"touch_opacity", &PlayerSettings::touch_opacity, 0, 1},
    {"touch_offset_x", &PlayerSettings::touch_offset_x, -0.2f, 0.2f},
    {"touch_offset_y", &PlayerSettings::touch_offset_y, -0.2f, 0.4f},
    {"music_volume", &PlayerSettings::music_volume, 0, 1},
    {"effects_volume", &PlayerSettings::effects_volume, 0, 1},
    {"brightness", &PlayerSettings::brightness, 0.5f, 2.5f},
    {"language", &PlayerSettings::language, 0, 99},
    {"subtitles", &PlayerSettings::subtitles, 0, 1},
};

constexpr float thousandths = 1000;

std::string key_of(const Entry& e) { return std::string(player_key_prefix) + std::string(e.key); }

}  // namespace

// Finds the row by comparing member pointers; a float field without a row gets the default range,
// 0 to 1.
SettingRange range_of(float PlayerSettings::* field) {
    for (const Entry& e : entries)
        if (auto* f = std::get_if<float PlayerSettings::*>(&e.field); f && *f == field) return {e.min, e.max};
    return {};
}

// std::clamp would let NaN through, so any non-finite float, even positive infinity, becomes the
// row's minimum: 0.5 for brightness.
void PlayerSettings::clamp_all() {
    for (const Entry& e : entries)
        if (auto* f = std::get_if<float PlayerSettings::*>(&e.field))
            this->*(*f) = std::isfinite(this->*(*f)) ? std::clamp(this->*(*f), e.min, e.max) : e.min;
        else if (auto* i = std::get_if<int PlayerSettings::*>(&e.field))
            this->*(*i) = std::clamp(this->*(*i), static_cast<int>(e.min), static_cast<int>(e.max));
}

PlayerSettings PlayerSettings::load(const SettingsStore& store) {
    PlayerSettings s;
    for (const Entry& e : entries) {
        const std::string key = key_of(e);
        if (!store.has_key(key)) continue;
        const int stored = store.get_int(key);
        if (auto* f = std::get_if<float PlayerSettings::*>(&e.field)) {
            // Dividing makes a stored limit equal its float literal: 100 gives exactly 0.1f, so no
            // false error is logged. A brightness of 2600 reads as 2.6, is logged and becomes 2.5.
            const float v = static_cast<float>(stored) / thousandths;
            s.*(*f) = std::clamp(v, e.min, e.max);
            if (v < e.min || v > e.max)
                log::errorf("Player setting '{}' holds {}, outside {} to {}; {} is used", key, v, e.min, e.max, s.*(*f));
        } else if (auto* b = std::get_if<bool PlayerSettings::*>(&e.field)) {
            if (stored != 0 && stored != 1) log::errorf("Player setting '{}' holds {}, not 0 or 1; 1 is used", key, stored);
            s.*(*b) = stored != 0;
        } else if (auto* i = std::get_if<int PlayerSettings::*>(&e.field)) {
            const int lo = static_cast<int>(e.min), hi = static_cast<int>(e.max);
            s.*(*i) = std::clamp(stored, lo, hi);
            if (stored < lo || stored > hi)
                log::errorf("Player setting '{}' holds {}, outside {} to {}; {} is used", key, stored, lo, hi, s.*(*i));
        }
    }
    return s;
}

void PlayerSettings::save(SettingsStore& store) const {
    PlayerSettings s = *this;
    // Clamping the copy keeps NaN and huge values away from lround and leaves the caller's object
    // unchanged. An opacity of 0.5 is then stored as 500.
    s.clamp_all();
    for (const Entry& e : entries) {
        int value = 0;
        if (auto* f = std::get_if<float PlayerSettings::*>(&e.field))
            value = static_cast<int>(std::lround(s.*(*f) * thousandths));
        else if (auto* b = std::get_if<bool PlayerSettings::*>(&e.field))
            value = s.*(*b) ? 1 : 0;
        else if (auto* i = std::get_if<int PlayerSettings::*>(&e.field))
            value = s.*(*i);
        store.set_int(key_of(e), value);
    }
}

}  // namespace nw::frontend
