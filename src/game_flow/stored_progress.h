#pragma once
// Stored progress: every settings-store key the game keeps outside the door kit, and the only
// code that writes them. Components read and write through these helpers, never with a key
// literal of their own, so a key's spelling lives in one place (odd spellings and all: they
// are what stores of earlier runs hold).
//
// Every value is a 32-bit integer; a key never written reads 0. The read-modify-write helpers
// read and write with nothing in between (one thread).

#include <string>
#include <string_view>

namespace nw {
class SettingsStore;
}

namespace nw::game {

namespace progress_key {
// The cash balance.
inline constexpr std::string_view currency = "Currency";
// 1 once a gameplay scene has started.
inline constexpr std::string_view help = "Help";
// The highest unlocked mode: 0 hospital, 1 forest, 2 graveyard.
inline constexpr std::string_view mode_unlock = "ModeUnlock";
// The mode the loading screen opens: 1 hospital, 2 forest, 3 graveyard.
inline constexpr std::string_view selected_scene_index = "SelectedSceneIndex";
// The mode index chosen on the main menu (nothing reads it).
inline constexpr std::string_view selected_mode_index = "SelectedModeIndex";
// Which avatar record of the player bank gameplay creates.
inline constexpr std::string_view selected_player_car_index = "SelectedPlayerCarIndex";
// How far the player has come, for a scrolling list; written only when a scene names it as a key.
inline constexpr std::string_view level_unlocked = "LevelUnlocked";
// Progress points reached in the current level.
inline constexpr std::string_view trigger_counter = "TriggerCounter";
// Drop-offs counted (stops at 10) and the flag set once ten are reached.
inline constexpr std::string_view drops_counter = "10DropsCounter";
inline constexpr std::string_view drops_available = "10DropsAvaiable";
// Pick-ups counted (keeps growing) and the flag set once ten are reached.
inline constexpr std::string_view picks_counter = "10PicksCounter";
inline constexpr std::string_view picks_available = "10PicksAvaiable";

// Per avatar, after the name of the avatar's scene object, with no separator.
inline constexpr std::string_view owned_suffix = "Owned";
inline constexpr std::string_view unlock_counter_suffix = "PlayerUnlockCounter";
// "<avatar>Owned": 1 when the avatar is owned.
std::string owned(std::string_view avatar);
// "<avatar>PlayerUnlockCounter": rewarded videos still needed; 0 means not yet started.
std::string player_unlock_counter(std::string_view avatar);
}  // namespace progress_key

// Milestones of the drop-off and pick-up counters.
inline constexpr int counter_goal = 10;

namespace stored_progress {

// The stored integer, 0 when missing.
int read(const SettingsStore& store, std::string_view key);
// Replaces the stored value.
void write(SettingsStore& store, std::string_view key, int value);
// Adds `delta` (negative subtracts) and returns the new value. The sum saturates at the limits
// of a 32-bit integer instead of wrapping: a balance never turns negative by growing.
int add(SettingsStore& store, std::string_view key, int delta);
// An unlock: writes `value` unless the key already holds a higher one, so unlocking (or
// replaying the level that unlocks) a mode never locks a mode opened before. Returns the
// stored value afterwards.
int raise_unlock(SettingsStore& store, std::string_view key, int value);

// The level-complete step of a mode's progress. `progress_key` holds the mode's level index
// (0 to 5), `level_at_start` is the index the scene read when it was created. The stored value
// decides: up to 4 stores level_at_start + 1; 5 starts the mode over at 0 and unlocks the next
// mode (raise_unlock of `next_mode_value` under `next_mode_key`); 6 or more writes nothing.
enum class LevelAdvance { Next, ModeOver, Unchanged };
LevelAdvance advance_level(SettingsStore& store, std::string_view progress_key, int level_at_start,
                           std::string_view next_mode_key, int next_mode_value);

// "Help": 1 from the first gameplay start on. True when this call wrote it.
bool mark_help_seen(SettingsStore& store);

// The pick-up counter: sets the flag when it already stood at 10 or more, then counts on in
// every case. Returns the new count.
int count_pick(SettingsStore& store);
// The drop-off counter: at 10 or more it only sets the flag; below it counts. Returns the
// count afterwards.
int count_drop(SettingsStore& store);

}  // namespace stored_progress

}  // namespace nw::game
