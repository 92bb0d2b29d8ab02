// The mode selection screen: which mode buttons lose their lock cover and become pressable for
// each stored unlock, test mode writing its own value, out-of-range unlocks, and the mode
// buttons' store writes.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game_flow/level_selection.h"
#include "game_flow/stored_progress.h"
#include "platform/ui/selectable.h"
#include "shell_rig.h"

namespace nw::game::test {
namespace {

// Three mode buttons, each switched off, not interactable, under a lock cover.
struct SelectionRig : ShellRig {
    std::vector<nw::SceneObject*> buttons;
    LevelSelection* selection = nullptr;

    explicit SelectionRig(std::optional<int> stored, bool test_level = false, int scene_unlock = 0)
        : ShellRig("LevelSelection") {
        // An empty optional leaves the key unwritten, which is how the first visit differs from a
        // stored 0.
        if (stored) store().set_int(progress_key::mode_unlock, *stored);
        engine.freeze();
        // The batch holds back the component's start-up until end_batch(), so the screen first
        // runs with its settings and all three buttons in place. Without it, the screen could
        // start on an empty levelNum.
        scene->begin_batch();
        selection = object("selection")->add_component<LevelSelection>();
        selection->testLevel = test_level;
        selection->modeUnlocked = scene_unlock;
        for (const char* name : {"hospital", "forest", "graveyard"}) {
            nw::SceneObject* button = object(name);
            button->add_component<nw::Button>()->interactable = false;
            // The lock is the button's only child, which is why states() can read the cover as the
            // first child.
            object(std::string(name) + " lock", button);
            button->set_active(false);
            buttons.push_back(button);
            selection->levelNum.emplace_back(button);
        }
        scene->end_batch();
        frames(1);
    }

    // "open" (cover off, pressable) or "locked", then "+on" when the button object is active.
    std::vector<std::string> states() const {
        std::vector<std::string> out;
        for (nw::SceneObject* b : buttons) {
            // Both halves must hold: a button whose cover is gone but which cannot be pressed, or
            // the reverse, still reads as "locked".
            const bool open = !b->children().front()->active_self() && b->get_component<nw::Button>()->interactable;
            out.push_back(std::string(open ? "open" : "locked") + (b->active_self() ? "+on" : ""));
        }
        return out;
    }
};

TEST(LevelSelection, UnlocksTheButtonsUpToTheHighestUnlockedMode) {
    struct Case {
        std::optional<int> stored;
        bool test_level;
        // Counts only when test_level is set. In the row with 2 stored and 1 here, the screen
        // opens two buttons and the store ends at 1.
        int scene_unlock;
        std::vector<std::string> states;
        int stored_after;
        int errors;
        const char* why;
    };
    // The unlock is the highest open index counting from zero, and only the button at exactly that
    // index is switched on. A stored 1 opens buttons 0 and 1 and switches on button 1. A stored 5
    // opens all three but matches no index, so none is switched on, one error is logged and the 5
    // stays in the store.
    const Case cases[] = {
        {std::nullopt, false, 0, {"open+on", "locked", "locked"}, 0, 0, "first visit: the hospital only"},
        {1, false, 0, {"open", "open+on", "locked"}, 1, 0, "the forest is open"},
        {2, false, 0, {"open", "open", "open+on"}, 2, 0, "every mode is open"},
        {2, true, 1, {"open", "open+on", "locked"}, 1, 0, "test mode writes its own value over the store"},
        {5, false, 0, {"open", "open", "open"}, 5, 1, "beyond the last button: all open, none switched on"},
        {-1, false, 0, {"locked", "locked", "locked"}, -1, 1, "below zero: nothing opens"},
    };
    for (const Case& c : cases) {
        SelectionRig rig(c.stored, c.test_level, c.scene_unlock);
        EXPECT_EQ(rig.states(), c.states) << c.why;
        EXPECT_EQ(rig.store().get_int(progress_key::mode_unlock), c.stored_after) << c.why;
        EXPECT_EQ(rig.capture.count(nw::LogLevel::Error), c.errors) << c.why;
        EXPECT_EQ(rig.engine.clock().time_scale(), 1.0f) << c.why << ": the screen thaws";
        EXPECT_FALSE(rig.engine.audio_paused()) << c.why;
    }
}

TEST(LevelSelection, ModeButtonsStoreTheChoiceCountingFromOneAndLoadTheirScene) {
    struct Case {
        void (LevelSelection::*button)(const std::string&);
        int stored;
    };
    // The stored choice is the unlock index plus one, the same numbers the loading screen maps to
    // gameplay scenes, so a change on one side needs the other changed too.
    const Case cases[] = {
        {&LevelSelection::OnHospitalMode, 1},
        {&LevelSelection::OnForestMode, 2},  // the forest's unlock index is 1
        {&LevelSelection::OnGraveyardMode, 3},
    };
    for (const Case& c : cases) {
        SelectionRig rig(2);
        (rig.selection->*c.button)("LoadingScreen");
        EXPECT_EQ(rig.store().get_int(progress_key::selected_scene_index), c.stored);
        // The press only requests the load; the scene changes in the next frame. The choice is
        // checked before that frame, so it must be stored by the press itself.
        EXPECT_EQ(rig.engine.pending_scene(), "LoadingScreen");
        rig.frames(1);
        EXPECT_EQ(rig.engine.active_scene_name(), "LoadingScreen");
    }
}

TEST(LevelSelection, SelectSceneLoadsWithoutStoringAChoice) {
    SelectionRig rig(0);
    rig.selection->SelectScene("MainMenu");
    rig.frames(1);
    EXPECT_EQ(rig.engine.active_scene_name(), "MainMenu");
    // Asks for the key itself, since reading an absent number could not be told from a stored
    // default.
    EXPECT_FALSE(rig.store().has_key(progress_key::selected_scene_index));
}

}  // namespace
}  // namespace nw::game::test
