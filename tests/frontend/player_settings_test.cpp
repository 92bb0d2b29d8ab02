// The player's own settings: kept under keys of their own, read back as written, and a stored
// value out of range is reported and brought into range.

#include <gtest/gtest.h>

#include "frontend/player_settings.h"
#include "platform/core/log.h"
#include "platform/store/settings_store.h"

namespace nw::frontend {
namespace {

// Writes player settings to a settings store and loads them back, checking the values and the
// errors logged on the way. Each store is held in memory and belongs to one test or one table row,
// so nothing carries over. Fractions go in as whole thousandths, so a brightness of 1.6 is kept as
// 1600 and comes back as 1.6, while a flag is kept as 0 or 1.
TEST(PlayerSettings, WhatIsSavedIsReadBackUnderItsOwnKeys) {
    SettingsStore store(":memory:");
    store.set_int("Currency", 500);  // a game key next to them
    PlayerSettings s;
    s.look_sensitivity_x = 2.5f;
    s.look_sensitivity_y = 0.75f;
    s.invert_look = true;
    s.touch_scale = 1.4f;
    s.touch_opacity = 0.2f;
    s.touch_offset_x = 0.05f;
    s.music_volume = 0.3f;
    s.effects_volume = 0.9f;
    s.brightness = 1.6f;
    s.language = 2;
    s.subtitles = false;
    s.save(store);
    const PlayerSettings back = PlayerSettings::load(store);
    EXPECT_FLOAT_EQ(back.look_sensitivity_x, 2.5f);
    EXPECT_FLOAT_EQ(back.look_sensitivity_y, 0.75f);
    EXPECT_TRUE(back.invert_look);
    EXPECT_FLOAT_EQ(back.touch_scale, 1.4f);
    EXPECT_FLOAT_EQ(back.touch_opacity, 0.2f);
    EXPECT_FLOAT_EQ(back.touch_offset_x, 0.05f);
    EXPECT_FLOAT_EQ(back.music_volume, 0.3f);
    EXPECT_FLOAT_EQ(back.effects_volume, 0.9f);
    EXPECT_FLOAT_EQ(back.brightness, 1.6f);
    EXPECT_EQ(back.language, 2);
    EXPECT_FALSE(back.subtitles);
    EXPECT_EQ(store.get_int("Currency"), 500) << "the game's keys are left alone";
    EXPECT_TRUE(store.has_key("nw.player.brightness"));
    EXPECT_EQ(store.get_int("nw.player.brightness"), 1600) << "fractions are kept in thousandths";
}

// With no keys present, the values checked must equal those of a default-built PlayerSettings;
// comparing with an object instead of numbers means a changed default needs no change here.
TEST(PlayerSettings, AnEmptyStoreGivesTheDefaults) {
    SettingsStore store(":memory:");
    const PlayerSettings s = PlayerSettings::load(store);
    const PlayerSettings defaults;
    EXPECT_EQ(s.brightness, defaults.brightness);
    EXPECT_EQ(s.look_sensitivity_x, defaults.look_sensitivity_x);
    EXPECT_EQ(s.subtitles, defaults.subtitles);
}

TEST(PlayerSettings, StoredValuesOutOfRangeAreReportedAndBroughtIn) {
    struct Case {
        const char* key;
        // The raw whole number in the store: 90000 thousandths is a brightness of 90, far above
        // the upper limit of 2.5, and -500 is a volume of -0.5.
        int stored;
        const char* why;
    } cases[] = {
        {"nw.player.brightness", 90000, "90 times brighter"},
        {"nw.player.music_volume", -500, "a negative volume"},
        {"nw.player.language", -1, "no such language"},
        {"nw.player.subtitles", 7, "a flag that is neither 0 nor 1"},
    };
    for (const Case& c : cases) {
        SettingsStore store(":memory:");
        store.set_int(c.key, c.stored);
        // Has to exist before load, which logs the error. The new store for each row holds one bad
        // value, and exactly one error must name its key.
        CaptureSink capture;
        const PlayerSettings s = PlayerSettings::load(store);
        EXPECT_EQ(capture.count(LogLevel::Error, c.key), 1) << c.why;
        EXPECT_GE(s.brightness, 0.5f);
        EXPECT_LE(s.brightness, 2.5f);
        EXPECT_GE(s.music_volume, 0.0f);
        EXPECT_GE(s.language, 0);
    }
}

}  // namespace
}  // namespace nw::frontend
