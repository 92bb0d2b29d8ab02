// The player's settings screen: its button shows only while the pointer is free, the screen
// covers the game while open, each slider goes from its setting's lowest to its highest value
// along its track and follows a drag, switches flip, every change applies at once, and Done
// writes everything to the store.

#include <gtest/gtest.h>

#include "frontend/settings_screen.h"
#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"

namespace nw::frontend {
namespace {

// Drives a SettingsScreen with taps and drags at points taken from its own layout, then checks the
// PlayerSettings it edits, the number of reported changes and what reaches the engine's store. A
// tap that returns true was taken by the screen, and false leaves it to the game. Edits go
// straight into the shared settings object and are reported through the change callback, while the
// store is written when Done closes the screen. Rows and layout controls run in parallel, so one
// index serves both. Tests that work on rows call show() first.
class SettingsScreenTest : public ::testing::Test {
protected:
    // The tests' points, such as {640, 400} and {1, 719}, are meant for this screen size, so it
    // must be set before a layout is asked for.
    void SetUp() override { engine.set_screen_size(1280, 720); }

    Engine engine;
    PlayerSettings settings;
    bool pointer_free = true;
    int changes = 0;
    // Stays below the members it uses: it is built from the engine and settings, and its callbacks
    // reach pointer_free and changes through this. The callback reads pointer_free on each call,
    // so a test can flip it midway.
    SettingsScreen screen{engine, settings, [this] { return pointer_free; }, [this] { ++changes; },
                          {"English", "Deutsch", "Français"}};

    // Finds a row by the setting it edits, so tests depend on neither order nor label. With no
    // match it returns the row count, which is out of range, so callers check the result before
    // indexing.
    size_t row_of(int PlayerSettings::* choice) const {
        for (size_t i = 0; i < screen.rows().size(); ++i)
            if (screen.rows()[i].choice == choice) return i;
        return screen.rows().size();
    }
};

TEST_F(SettingsScreenTest, TheButtonOpensItWhileThePointerIsFreeAndItCoversTheGame) {
    const SettingsScreen::Layout l = screen.layout();
    pointer_free = false;
    EXPECT_FALSE(screen.button_shown()) << "in play, with the cursor locked";
    EXPECT_FALSE(screen.tap(l.button.center()));
    EXPECT_FALSE(screen.open());
    pointer_free = true;
    EXPECT_TRUE(screen.button_shown());
    EXPECT_FALSE(screen.tap({640, 400})) << "away from the button the tap is the game's";
    EXPECT_TRUE(screen.tap(l.button.center()));
    ASSERT_TRUE(screen.open());
    EXPECT_FALSE(screen.button_shown());
    EXPECT_TRUE(screen.tap({l.panel.x + 5, l.panel.y + 5})) << "open, it takes every tap";
    EXPECT_TRUE(screen.tap({1, 719}));
    EXPECT_EQ(changes, 0) << "taps on nothing change nothing";
    EXPECT_TRUE(screen.tap(l.done.center()));
    EXPECT_FALSE(screen.open());
}

TEST_F(SettingsScreenTest, EachSliderSpansItsSettingsRangeAndFollowsADrag) {
    screen.show();
    const SettingsScreen::Layout l = screen.layout();
    const auto& rows = screen.rows();
    ASSERT_EQ(l.controls.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const SettingsScreen::Row& row = rows[i];
        // Rows for switches and choices have no slider member, and reading settings through a null
        // member pointer would be undefined.
        if (!row.slider) continue;
        SCOPED_TRACE(row.label);
        const SettingRange r = range_of(row.slider);
        ASSERT_LT(r.min, r.max);
        const Rect& track = l.controls[i];
        const float y = track.center().y;
        // A tap 5 units outside the track still takes hold of the slider, and the value is clamped
        // to the end of the range instead of running past it.
        screen.tap({track.x - 5, y});
        EXPECT_FLOAT_EQ(settings.*row.slider, r.min) << "just before the track's start";
        screen.tap({track.right() + 5, y});
        EXPECT_FLOAT_EQ(settings.*row.slider, r.max);
        // The drag goes on from the tap above, which took hold of this slider; only its x counts.
        screen.drag({track.center().x, y + 300});  // a drag may leave the row's height
        EXPECT_NEAR(settings.*row.slider, (r.min + r.max) / 2, 1e-5f);
        screen.drag({track.x + track.width * 0.25f, y});
        EXPECT_NEAR(settings.*row.slider, r.min + (r.max - r.min) * 0.25f, (r.max - r.min) / 100);
    }
    const int changes_before = changes;
    // The loop left the last slider held at a quarter of its range, so dragging to the far left
    // moves it to its lowest value, which is a real change.
    screen.drag({0, 0});
    EXPECT_GT(changes, changes_before) << "the last slider held still follows";
    screen.tap({l.panel.x + 20, l.controls.back().center().y});  // a tap on a label lets go
    const int after_tap = changes;
    // The right end would give the highest value if the slider were still held, so an unchanged
    // count shows that the tap on the label released it.
    screen.drag({l.controls.back().right(), l.controls.back().y});
    EXPECT_EQ(changes, after_tap);
}

TEST_F(SettingsScreenTest, ASwitchFlipsAndDoneKeepsEverythingInTheStore) {
    screen.show();
    const SettingsScreen::Layout l = screen.layout();
    const auto& rows = screen.rows();
    // The row count stands for "not found", which the two assertions below catch before either
    // index is used.
    size_t invert = rows.size(), music = rows.size();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].toggle == &PlayerSettings::invert_look) invert = i;
        if (rows[i].slider == &PlayerSettings::music_volume) music = i;
    }
    ASSERT_LT(invert, rows.size());
    ASSERT_LT(music, rows.size());
    screen.tap(l.controls[invert].center());
    EXPECT_TRUE(settings.invert_look);
    EXPECT_EQ(screen.value_text(rows[invert]), "On");
    screen.tap({l.controls[music].x + l.controls[music].width * 0.3f, l.controls[music].center().y});
    EXPECT_NEAR(settings.music_volume, 0.3f, 0.011f);
    // One change is the switch and the other the slider; opening the screen reports none.
    EXPECT_EQ(changes, 2) << "each change applied at once";
    EXPECT_FALSE(engine.store().has_key(std::string(player_key_prefix) + "invert_look")) << "stored on closing";
    screen.tap(l.done.center());
    // Loads into a separate object, so the checks see what was saved and not the settings still in
    // memory.
    const PlayerSettings stored = PlayerSettings::load(engine.store());
    EXPECT_TRUE(stored.invert_look);
    EXPECT_NEAR(stored.music_volume, settings.music_volume, 1e-3f);
    EXPECT_FLOAT_EQ(stored.effects_volume, 1) << "what was not touched keeps its value";
}

TEST_F(SettingsScreenTest, TheLanguageRowStepsThroughTheGamesLanguagesAndWrapsAround) {
    screen.show();
    const size_t row = row_of(&PlayerSettings::language);
    ASSERT_LT(row, screen.rows().size());
    const Rect control = screen.layout().controls[row];
    EXPECT_EQ(screen.value_text(screen.rows()[row]), "English");
    std::vector<std::string> seen;
    // Three taps on three languages go through indices 1, 2 and back to 0.
    for (int i = 0; i < 3; ++i) {
        screen.tap(control.center());
        seen.push_back(screen.value_text(screen.rows()[row]));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Deutsch", "Français", "English"}));
    EXPECT_EQ(changes, 3);
    // Written past the screen, as a loaded value would be. With no name for 42 the row shows the
    // bare number, and the next step goes to 0, not 43.
    settings.language = 42;  // a stored index the game has no language for
    EXPECT_EQ(screen.value_text(screen.rows()[row]), "42");
    screen.tap(control.center());
    EXPECT_EQ(settings.language, 0) << "back to the first language";
    screen.tap(screen.layout().done.center());
    EXPECT_EQ(PlayerSettings::load(engine.store()).language, 0);

    // The list of languages is given on construction, so this case needs a second screen; it
    // shares the engine and settings but has callbacks of its own.
    SettingsScreen one_language{engine, settings, [] { return true; }, [] {}, {"English"}};
    for (const SettingsScreen::Row& r : one_language.rows())
        EXPECT_EQ(r.choice, nullptr) << "nothing to choose with one language: " << r.label;
}

}  // namespace
}  // namespace nw::frontend
