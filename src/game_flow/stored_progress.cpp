/*
 * Applies the game's rules for progress, unlocks, cash and counters on top of plain integer reads
 * and writes. The higher helpers go through read and write, so the default of 0 for a missing key
 * holds for them too.
 */
#include "game_flow/stored_progress.h"

#include <limits>

#include "platform/store/settings_store.h"

namespace nw::game {

namespace progress_key {
// For an avatar object named "Hero" the key is "HeroOwned"; renaming the object therefore leads to
// a different key.
std::string owned(std::string_view avatar) {
    std::string key(avatar);
    key += owned_suffix;
    return key;
}
std::string player_unlock_counter(std::string_view avatar) {
    std::string key(avatar);
    key += unlock_counter_suffix;
    return key;
}
}  // namespace progress_key

namespace stored_progress {

int read(const SettingsStore& store, std::string_view key) { return store.get_int(key, 0); }

void write(SettingsStore& store, std::string_view key, int value) { store.set_int(key, value); }

int add(SettingsStore& store, std::string_view key, int delta) {
    // Widened before adding, because overflow in int is undefined; 2147483647 + 1 is formed
    // exactly and then clamped back to 2147483647.
    const long long sum = static_cast<long long>(read(store, key)) + delta;
    constexpr long long lowest = std::numeric_limits<int>::min();
    constexpr long long highest = std::numeric_limits<int>::max();
    const int value = static_cast<int>(sum < lowest ? lowest : sum > highest ? highest : sum);
    write(store, key, value);
    return value;
}

int raise_unlock(SettingsStore& store, std::string_view key, int value) {
    const int stored = read(store, key);
    // With 2 stored, a request for 1 writes nothing and returns 2.
    if (stored >= value) return stored;
    write(store, key, value);
    return value;
}

LevelAdvance advance_level(SettingsStore& store, std::string_view progress_key, int level_at_start,
                           std::string_view next_mode_key, int next_mode_value) {
    const int progress = read(store, progress_key);
    if (progress <= 4) {
        // Built from the index at scene start, not from the stored value: starting at 2, a second
        // call stores 3 again rather than 4.
        write(store, progress_key, level_at_start + 1);
        return LevelAdvance::Next;
    }
    if (progress == 5) {
        write(store, progress_key, 0);
        raise_unlock(store, next_mode_key, next_mode_value);
        return LevelAdvance::ModeOver;
    }
    return LevelAdvance::Unchanged;
}

bool mark_help_seen(SettingsStore& store) {
    if (read(store, progress_key::help) != 0) return false;
    write(store, progress_key::help, 1);
    return true;
}

int count_pick(SettingsStore& store) {
    // The check precedes the count: the tenth pick stores 10 without the flag, and the eleventh
    // sets the flag and stores 11.
    if (read(store, progress_key::picks_counter) >= counter_goal) write(store, progress_key::picks_available, 1);
    return add(store, progress_key::picks_counter, 1);
}

int count_drop(SettingsStore& store) {
    const int count = read(store, progress_key::drops_counter);
    // The tenth drop stores 10; the eleventh sets the flag and leaves the count at 10.
    if (count >= counter_goal) {
        write(store, progress_key::drops_available, 1);
        return count;
    }
    return add(store, progress_key::drops_counter, 1);
}

}  // namespace stored_progress

}  // namespace nw::game
