// The hint screen: opening reveals the first hint, each unlock reward one more up to the last,
// when the hint button hides; later rewards and reopening reveal nothing; a completed task
// ticks its entry and moves the cursor; an entry beyond the list is an error.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_flow/hint_canvas.h"
#include "monetisation/ads_manager.h"
#include "platform/core/event_list.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "shell_rig.h"

namespace nw::game::test {
namespace {

// A hint screen, built switched off, with `tasks` entries, each hidden with a disabled tick.
struct HintRig : ShellRig {
    nw::SceneObject* screen = object("hints");
    nw::Text* status = object("status", screen)->add_component<nw::Text>();
    nw::SceneObject* button = object("hint button", screen);
    std::vector<nw::SceneObject*> entries;
    HintCanvas* hints = nullptr;

    // `listed` is apart from `tasks` so that a test can make the list shorter than the total the
    // screen counts with; `current` is where the cursor starts.
    HintRig(int tasks, int current, int listed) : ShellRig("GamePlayHospital") {
        // Switched off before the component is added, so that its fields are filled by the time a
        // test opens the screen.
        screen->set_active(false);
        hints = screen->add_component<HintCanvas>();
        hints->TaskStatusText = nw::Ref<nw::Text>(status);
        hints->hintBtn = nw::Ref<nw::SceneObject>(button);
        hints->totalTask = tasks;
        hints->currentHint = current;
        for (int i = 0; i < listed; ++i) {
            nw::SceneObject* entry = object("hint " + std::to_string(i), screen);
            // The tick is the entry's first child, and ticked() depends on that.
            object("tick", entry)->add_component<nw::Toggle>()->set_enabled(false);
            entry->set_active(false);
            entries.push_back(entry);
            hints->hintTextString.emplace_back(entry);
        }
    }
    // One character for each entry in list order: "+--" means that only the first of three shows.
    std::string revealed() const {
        std::string out;
        for (nw::SceneObject* e : entries) out += e->active_self() ? '+' : '-';
        return out;
    }
    // A tick counts as set when its toggle component is enabled; whether the toggle is on is not
    // looked at.
    bool ticked(int i) const { return entries[static_cast<size_t>(i)]->children().front()->get_component<nw::Toggle>()->enabled(); }
};

// The cursor counts the hints shown so far. A reveal shows the entry at the cursor and then moves
// it on, so opening at 0 shows entry 0 and the status reads 1/3.
TEST(HintCanvas, OpeningShowsTheFirstHintAndEachRewardOneMoreUpToTheLast) {
    HintRig rig(3, 0, 3);
    rig.screen->set_active(true);
    EXPECT_EQ(rig.revealed(), "+--");
    EXPECT_EQ(rig.status->text, "Hint: 1/3");
    EXPECT_TRUE(rig.button->active_self());

    // The event belongs to the class and not to an object, so raising it needs no AdsManager in
    // the scene.
    AdsManager::RewardUnlock.raise();
    EXPECT_EQ(rig.revealed(), "++-");
    EXPECT_EQ(rig.status->text, "Hint: 2/3");
    AdsManager::RewardUnlock.raise();
    EXPECT_EQ(rig.revealed(), "+++");
    EXPECT_EQ(rig.status->text, "Hint: 3/3");
    EXPECT_FALSE(rig.button->active_self()) << "every hint shows";

    AdsManager::RewardUnlock.raise();
    rig.screen->set_active(false);
    rig.screen->set_active(true);
    EXPECT_EQ(rig.hints->currentHint, 3) << "nothing left to reveal";
    EXPECT_EQ(rig.status->text, "Hint: 3/3");
    // One for the first opening, three for the rewards and one for the reopening.
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Info, "Show Hint calling"), 5) << "every reveal is logged, done or not";
}

// Closing takes the screen off the event: the cursor keeps the 1 that the opening gave it.
TEST(HintCanvas, AClosedScreenDoesNotHearTheReward) {
    HintRig rig(3, 0, 3);
    rig.screen->set_active(true);
    rig.screen->set_active(false);
    AdsManager::RewardUnlock.raise();
    EXPECT_EQ(rig.revealed(), "+--");
    EXPECT_EQ(rig.hints->currentHint, 1);
}

// Opening already reveals the entry at the cursor and moves it on. In the second row the cursor
// goes from 4 to 5 on opening, and completing task 2 then sets it back to 3, so it follows the
// task and not its own last value.
TEST(HintCanvas, ACompletedTaskTicksItsEntryAndPutsTheCursorAfterIt) {
    struct Case {
        int current;
        int done;
        const char* status;
        int cursor;
    };
    const Case cases[] = {
        {0, 2, "Hint: 3/5", 3},  // forwards
        {4, 2, "Hint: 3/5", 3},  // backwards
        {2, 4, "Hint: 5/5", 5},  // the last task
    };
    for (const Case& c : cases) {
        HintRig rig(5, c.current, 5);
        rig.screen->set_active(true);
        rig.hints->TaskedCompleted(c.done);
        EXPECT_EQ(rig.status->text, c.status);
        EXPECT_EQ(rig.hints->currentHint, c.cursor);
        EXPECT_TRUE(rig.entries[static_cast<size_t>(c.done)]->active_self());
        EXPECT_TRUE(rig.ticked(c.done));
    }
}

TEST(HintCanvas, ATaskBeyondTheListStopsWithAnErrorAndLeavesTheCursorOnIt) {
    // Five tasks but only three entries: index 4 is within the total and still has no entry.
    HintRig rig(5, 0, 3);
    rig.screen->set_active(true);
    const std::string before = rig.status->text;
    // As a task entry's binding calls it.
    nw::EventList task_done;
    ASSERT_TRUE(task_done.add_binding(*rig.hints, "TaskedCompleted", 4));
    task_done.invoke();
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "hint entry 4"), 1);
    // The cursor is moved to the task before its entry is looked up, and passes it only when that
    // works: with a full list it would be 5 here. The status and the entries stay as the opening
    // left them.
    EXPECT_EQ(rig.hints->currentHint, 4);
    EXPECT_EQ(rig.status->text, before);
    EXPECT_EQ(rig.revealed(), "+--");
}

}  // namespace
}  // namespace nw::game::test
