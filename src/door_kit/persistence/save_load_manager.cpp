/*
 * Keeps door states in the settings store between runs and replays them through event lists.
 * Saving writes up to three integers per listed door, under keys made of the active scene's name,
 * a word and the door's index; loading reads the same keys and invokes the lists that match. Apart
 * from first_time_opened, loading changes no door itself, so the lists must do the visible work.
 * SaveAll and LoadAll also run the pins, cards and language parts, each through its class-wide
 * instance.
 */
#include "door_kit/persistence/save_load_manager.h"

#include <fmt/format.h>

#include "door_kit/access/level_card_handler.h"
#include "door_kit/access/level_pins_handler.h"
#include "door_kit/doors/common_script.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/store/settings_store.h"

namespace nw::game {

namespace {
// One marker serves the whole store, not one per scene; LoadDoorsStatus does nothing until a save
// has set it to 1.
constexpr const char* doors_marker_key = "GOT_DOOR_SAVES";
constexpr int stored_open = 2;
constexpr int stored_closed = 1;

// Only doors that stay where the player left them have a state worth keeping.
bool keeps_its_state(DOOR_CLOSE_TYPE type) {
    return type == DOOR_CLOSE_TYPE::DONT_CLOSE || type == DOOR_CLOSE_TYPE::MANUAL_CLOSE;
}

// A door on its way counts as where it is heading.
int stored_state(DOOR_STATE state) {
    // OPENED and INACTION_OPEN give 2; every other state gives 1.
    return state == DOOR_STATE::OPENED || state == DOOR_STATE::INACTION_OPEN ? stored_open : stored_closed;
}

// The level lacks one of the parts that SaveAll and LoadAll reach through class-wide instances:
// that part is skipped and the others still run.
void report_missing(const char* operation, const char* participant) {
    nw::log::errorf("{}: the level has no {}; its part is skipped", operation, participant);
}
}  // namespace

void DoorToSaveLoad::describe(nw::Describe<DoorToSaveLoad>& d) {
    d.field("door", &DoorToSaveLoad::door);
    d.field("OnLoadIfUnlocked", &DoorToSaveLoad::OnLoadIfUnlocked);
    d.field("OnLoadIfLocked", &DoorToSaveLoad::OnLoadIfLocked);
    d.field("OnLoadIfOpened", &DoorToSaveLoad::OnLoadIfOpened);
    d.field("OnLoadIfClosed", &DoorToSaveLoad::OnLoadIfClosed);
    d.field("OnLoadIfFirstTimeOpened", &DoorToSaveLoad::OnLoadIfFirstTimeOpened);
}

void SaveLoadManager::describe(nw::Describe<SaveLoadManager>& d) {
    d.field("doors_to_saveload", &SaveLoadManager::doors_to_saveload);
    d.field("auto_load_on_awake", &SaveLoadManager::auto_load_on_awake);
    d.field("debug", &SaveLoadManager::debug);

    d.op("SaveDoorsStatus", &SaveLoadManager::SaveDoorsStatus);
    d.op("LoadDoorsStatus", &SaveLoadManager::LoadDoorsStatus);
    d.op("SaveAll", &SaveLoadManager::SaveAll);
    d.op("LoadAll", &SaveLoadManager::LoadAll);
    d.op("DeleteAllSaveData", &SaveLoadManager::DeleteAllSaveData);
    d.op("DeleteSavesForTargetLevel", &SaveLoadManager::DeleteSavesForTargetLevel);
}

std::string SaveLoadManager::lock_status_key(const std::string& scene, std::size_t index) {
    // Scene "Level1" with index 0 gives "Level1 lockstatus 0". The index is the place in
    // doors_to_saveload, so reordering that list ties stored values to other doors.
    return fmt::format("{} lockstatus {}", scene, index);
}

std::string SaveLoadManager::door_state_key(const std::string& scene, std::size_t index) {
    return fmt::format("{} doorstate {}", scene, index);
}

std::string SaveLoadManager::first_time_key(const std::string& scene, std::size_t index) {
    return fmt::format("{} firsttime {}", scene, index);
}

void SaveLoadManager::on_create() {
    // The newest manager takes over; the older component goes, its object stays.
    if (SaveLoadManager* older = Instance.get(); older && older != this) older->scene().destroy(*older);
    // Done before the load below, so that event lists run by it already find this manager as the
    // instance.
    Instance.replace(this);
    if (auto_load_on_awake) LoadDoorsStatus();
}

void SaveLoadManager::on_frame() {
    if (!debug) return;
    const nw::Input& input = engine().input();
    // The tests are independent and run in this order: K and L pressed in the same frame save
    // first, then load what was just saved.
    if (input.get_key_down(nw::Key::K)) SaveAll();
    if (input.get_key_down(nw::Key::L)) LoadAll();
    if (input.get_key_down(nw::Key::P)) DeleteAllSaveData();
}

void SaveLoadManager::SaveDoorsStatus() {
    // With no doors listed, not even the marker is written.
    if (doors_to_saveload.empty()) return;
    nw::SettingsStore& store = engine().store();
    // Keys carry the active scene's name at the time of the call, so a load finds these values
    // only while a scene of the same name is active.
    const std::string scene_name = engine().active_scene_name();
    store.set_int(doors_marker_key, 1);
    for (std::size_t i = 0; i < doors_to_saveload.size(); ++i) {
        const DoorMain* door = doors_to_saveload[i].door.get();
        if (!door) {
            nw::log::warning("WARNING: unassigned door in doors_to_saveload");
            // Skipping does not shift the numbering: with entry 1 unassigned, entry 2 still uses
            // index 2, as it does on load.
            continue;
        }
        // Any lock status other than UNLOCKED is stored as 0, so different kinds of lock are not
        // told apart.
        store.set_int(lock_status_key(scene_name, i), door->locked == LOCKED_STATUS::UNLOCKED ? 1 : 0);
        // Other closing types keep whatever state value was stored before.
        if (keeps_its_state(door->closing_type))
            store.set_int(door_state_key(scene_name, i), stored_state(door->door_state));
        store.set_int(first_time_key(scene_name, i), door->first_time_opened ? 1 : 0);
    }
}

void SaveLoadManager::LoadDoorsStatus() {
    const nw::SettingsStore& store = engine().store();
    // Stops before any list is invoked when no save has been made, so the doors keep the state the
    // scene gave them.
    if (doors_to_saveload.empty() || store.get_int(doors_marker_key) != 1) return;
    const std::string scene_name = engine().active_scene_name();
    for (std::size_t i = 0; i < doors_to_saveload.size(); ++i) {
        // Exactly one list of each pair runs, lock before state. Only a stored 1 counts as
        // unlocked and only a stored 2 as opened; any other value takes the locked or closed list.
        // The reference points into doors_to_saveload, so the invoked lists must not resize it.
        const DoorToSaveLoad& entry = doors_to_saveload[i];
        (store.get_int(lock_status_key(scene_name, i)) == 1 ? entry.OnLoadIfUnlocked : entry.OnLoadIfLocked).invoke();
        (store.get_int(door_state_key(scene_name, i)) == stored_open ? entry.OnLoadIfOpened : entry.OnLoadIfClosed)
            .invoke();
        const bool first_time = store.get_int(first_time_key(scene_name, i)) == 1;
        // An entry without a door still gets its lists; only the flag has nowhere to go.
        if (DoorMain* door = entry.door.get()) door->first_time_opened = first_time;
        // The door's flag is restored first, so this list already sees the loaded value. There is
        // no counterpart list for a door that was never opened.
        if (first_time) entry.OnLoadIfFirstTimeOpened.invoke();
    }
}

void SaveLoadManager::SaveAll() {
    if (LEVEL_pins_handler* pins = LEVEL_pins_handler::Instance.get()) pins->SavePINSsStatuses();
    else report_missing("SaveAll", "LEVEL_pins_handler");
    if (LEVEL_CardHandler* cards = LEVEL_CardHandler::Instance.get()) cards->SaveCardsStatuses();
    else report_missing("SaveAll", "LEVEL_CardHandler");
    // Uses the registered instance, not the manager that was called, so the doors saved are those
    // of the current manager's list.
    if (SaveLoadManager* manager = Instance.get()) manager->SaveDoorsStatus();
    else report_missing("SaveAll", "SaveLoadManager");
    if (CommonScript* master = CommonScript::Instance.get()) master->SaveCurrentLanguage();
    else report_missing("SaveAll", "CommonScript");
}

void SaveLoadManager::LoadAll() {
    if (LEVEL_pins_handler* pins = LEVEL_pins_handler::Instance.get()) pins->LoadPINSsStatuses();
    else report_missing("LoadAll", "LEVEL_pins_handler");
    if (LEVEL_CardHandler* cards = LEVEL_CardHandler::Instance.get()) cards->LoadCardsStatuses();
    else report_missing("LoadAll", "LEVEL_CardHandler");
    // The door lists run after the pins and cards are loaded and before the language is, so a list
    // that shows text still uses the language in force before the load.
    if (SaveLoadManager* manager = Instance.get()) manager->LoadDoorsStatus();
    else report_missing("LoadAll", "SaveLoadManager");
    if (CommonScript* master = CommonScript::Instance.get()) master->LoadCurrentLanguage();
    else report_missing("LoadAll", "CommonScript");
}

// Empties the whole settings store, including any values that other parts of the game keep there.
void SaveLoadManager::DeleteAllSaveData() { engine().store().delete_all(); }

bool SaveLoadManager::DeleteSavesForTargetLevel(std::string level_name) {
    // The list's length is the only guide to which indices to delete, so an empty list leaves
    // nothing to do and returns false.
    if (doors_to_saveload.empty()) return false;
    nw::SettingsStore& store = engine().store();
    // This manager's door count stands for the named scene's; its other keys stay.
    for (std::size_t i = 0; i < doors_to_saveload.size(); ++i) {
        // Three keys per index: a list of 4 doors tries 12 keys, indices 0 to 3. Keys of the named
        // level with a higher index are not reached.
        for (const std::string& key :
             {lock_status_key(level_name, i), door_state_key(level_name, i), first_time_key(level_name, i)}) {
            if (store.has_key(key)) store.delete_key(key);
        }
    }
    // True means that the list had entries, not that a key was found or deleted.
    return true;
}

}  // namespace nw::game
