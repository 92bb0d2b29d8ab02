// Stored progress: the key spellings earlier runs' stores hold, the saturating addition, unlocks
// that never lower, the level advance of a mode, and the two ten-step counters.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

#include "game_flow/stored_progress.h"
#include "platform/store/settings_store.h"

namespace {

namespace sp = nw::game::stored_progress;
namespace key = nw::game::progress_key;
using nw::game::stored_progress::LevelAdvance;

// Checks the stored-progress functions against in-memory settings stores, comparing both what a
// call returns and what it leaves behind. Table tests open a new store for each row, so no row
// inherits another's values; the last two tests keep one store across calls because they are about
// repeated calls. A missing key and a stored 0 are different states here, so several checks ask
// has_key before reading.
TEST(StoredProgress, KeysKeepTheSpellingsStoresAlreadyHold) {
    // The odd ones are the ones a tidy-up would "fix" and so orphan every stored value.
    const struct {
        std::string_view key;
        std::string_view stored_as;
    } cases[] = {
        {key::drops_available, "10DropsAvaiable"},
        {key::picks_available, "10PicksAvaiable"},
        {key::drops_counter, "10DropsCounter"},
        {key::selected_player_car_index, "SelectedPlayerCarIndex"},
        {key::mode_unlock, "ModeUnlock"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.key, c.stored_as);
    // Owned keys are the item's name with a suffix joined on, so renaming an item would also lose
    // its stored state.
    EXPECT_EQ(key::owned("Nurse Ratch"), "Nurse RatchOwned") << "no separator, spaces kept";
    EXPECT_EQ(key::player_unlock_counter("Rider_2"), "Rider_2PlayerUnlockCounter");
}

TEST(StoredProgress, AddReadsFirstAndSaturatesInsteadOfWrapping) {
    const struct {
        int stored;
        int delta;
        int expected;
        const char* why;
    } cases[] = {
        {0, 1000, 1000, "a missing balance reads 0"},
        {2500, 1000, 3500, "adds to what is there"},
        {700, -500, 200, "a price comes off"},
        {INT_MAX - 10, 1000, INT_MAX, "a huge balance stays huge, never negative"},
        {INT_MIN + 5, -100, INT_MIN, "and the other way"},
    };
    for (const auto& c : cases) {
        nw::SettingsStore store(":memory:");
        // A stored value of 0 leaves the key unwritten, so the first row exercises the missing
        // balance and not a written zero.
        if (c.stored != 0) store.set_int(key::currency, c.stored);
        EXPECT_EQ(sp::add(store, key::currency, c.delta), c.expected) << c.why;
        // The sum is returned and written; this second look catches a result that was capped for
        // the caller but not in the store.
        EXPECT_EQ(store.get_int(key::currency), c.expected) << c.why;
    }
}

TEST(StoredProgress, UnlocksNeverLowerAStoredUnlock) {
    const struct {
        int stored;
        bool present;
        int value;
        int expected;
    } cases[] = {
        {0, false, 1, 1},  // first unlock
        {1, true, 2, 2},   // the next mode opens
        {2, true, 1, 2},   // replaying the forest keeps the graveyard open
        {2, true, 2, 2},
    };
    for (const auto& c : cases) {
        nw::SettingsStore store(":memory:");
        // Only the first row leaves the key missing; there the unlock has to be created, not
        // compared with an older one.
        if (c.present) store.set_int(key::mode_unlock, c.stored);
        EXPECT_EQ(sp::raise_unlock(store, key::mode_unlock, c.value), c.expected);
        EXPECT_EQ(store.get_int(key::mode_unlock), c.expected);
    }
}

TEST(StoredProgress, LevelAdvanceFollowsTheStoredProgress) {
    const struct {
        int stored;          // -1: never written
        int level_at_start;  // what the scene read when it was created
        LevelAdvance result;
        int progress_after;   // -1: still missing
        int next_mode_after;  // -1: still missing
        const char* why;
    } cases[] = {
        {-1, 0, LevelAdvance::Next, 1, -1, "a fresh mode moves to its second level"},
        {4, 4, LevelAdvance::Next, 5, -1, "4 goes to the sixth level, not round"},
        {5, 5, LevelAdvance::ModeOver, 0, 1, "the last level starts over and opens the next mode"},
        {6, 6, LevelAdvance::Unchanged, 6, -1, "beyond the levels nothing is written"},
        {1, 0, LevelAdvance::Next, 1, -1, "the write uses the level read at the start, the test the store"},
    };
    for (const auto& c : cases) {
        nw::SettingsStore store(":memory:");
        if (c.stored >= 0) store.set_int("HospitalLevel", c.stored);
        // The final 1 is the value the next mode's unlock is raised to when the mode is over. In
        // the last row the store holds 1, so the mode is not over, and the write is the start
        // level plus one, 0 + 1 = 1: the result is Next although the stored number stays the same.
        EXPECT_EQ(sp::advance_level(store, "HospitalLevel", c.level_at_start, key::mode_unlock, 1), c.result) << c.why;
        // A plain read would give 0 for a missing key, the same as a mode that has started over,
        // so a missing key is mapped to -1.
        EXPECT_EQ(store.has_key("HospitalLevel") ? store.get_int("HospitalLevel") : -1, c.progress_after) << c.why;
        EXPECT_EQ(store.has_key(key::mode_unlock) ? store.get_int(key::mode_unlock) : -1, c.next_mode_after) << c.why;
    }
}

TEST(StoredProgress, HelpIsWrittenOnTheFirstStartOnly) {
    nw::SettingsStore store(":memory:");
    EXPECT_FALSE(store.has_key(key::help));
    EXPECT_TRUE(sp::mark_help_seen(store));
    EXPECT_EQ(store.get_int(key::help), 1);
    // The key's presence marks the help as seen, so the second call reports false and leaves the 1
    // in place.
    EXPECT_FALSE(sp::mark_help_seen(store));
    EXPECT_EQ(store.get_int(key::help), 1);
}

TEST(StoredProgress, PicksCountOnPastTenWhileDropsStopAtTen) {
    nw::SettingsStore store(":memory:");
    // Both counters return the new count, and the tenth call only brings them to 10; neither flag
    // is written yet.
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(sp::count_pick(store), i);
        EXPECT_EQ(sp::count_drop(store), i);
    }
    EXPECT_FALSE(store.has_key(key::picks_available)) << "the flag waits for a call made at 10";
    EXPECT_FALSE(store.has_key(key::drops_available));

    // The eleventh call finds 10 in the store and sets the flag. The pick is still counted, giving
    // 11, while the drop leaves its counter at 10.
    EXPECT_EQ(sp::count_pick(store), 11);
    EXPECT_EQ(sp::count_drop(store), 10);
    EXPECT_EQ(store.get_int(key::picks_available), 1);
    EXPECT_EQ(store.get_int(key::drops_available), 1);
    EXPECT_EQ(store.get_int(key::drops_counter), 10);
}

}  // namespace
