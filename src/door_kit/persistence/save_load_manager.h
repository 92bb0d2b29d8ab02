#pragma once
// SaveLoadManager: keeps the level's doors in the settings store and restores them through
// event lists, and saves or loads the whole level (PINs, cards, doors, language) at once.
// Restoring never sets a door's lock or state itself: each entry's load lists do that, bound in
// the scene data to the door's NoInvoke operations; only first_time_opened is written directly.

#include <cstddef>
#include <string>
#include <vector>

#include "door_kit/doors/door_main.h"
#include "platform/core/component.h"
#include "platform/core/describe.h"
#include "platform/core/event_list.h"
#include "platform/core/notification.h"
#include "platform/core/ref.h"

namespace nw::game {

// One stored door. Its position in doors_to_saveload is its index in the store keys.
struct DoorToSaveLoad {
    NW_RECORD(DoorToSaveLoad)

    nw::Ref<DoorMain> door;                 // may be unset
    nw::EventList OnLoadIfUnlocked;         // the stored lock status is unlocked
    nw::EventList OnLoadIfLocked;           // locked, or nothing stored
    nw::EventList OnLoadIfOpened;           // the stored state is open
    nw::EventList OnLoadIfClosed;           // closed, or nothing stored
    nw::EventList OnLoadIfFirstTimeOpened;  // the door was opened before
};

class SaveLoadManager : public nw::Component {
    NW_COMPONENT(SaveLoadManager)

    // The manager of the running level: the newest one (it destroys the older).
    static inline nw::SingleInstance<SaveLoadManager> Instance;

    std::vector<DoorToSaveLoad> doors_to_saveload;
    bool auto_load_on_awake = true;
    bool debug = false;  // K saves all, L loads all, P erases the whole store

    // Writes the marker, then every door's keys in list order; an empty list writes nothing.
    void SaveDoorsStatus();
    // Invokes one lock list and one state list per entry, sets first_time_opened and invokes
    // OnLoadIfFirstTimeOpened when set; nothing at all without the marker.
    void LoadDoorsStatus();
    // PINs, cards, doors, language, each through its class-wide instance.
    void SaveAll();
    void LoadAll();
    // Erases every key of the store, not only the door kit's.
    void DeleteAllSaveData();
    // Deletes the door keys of scene `level_name` for as many positions as this manager lists;
    // false (nothing deleted) when it lists none.
    bool DeleteSavesForTargetLevel(std::string level_name);

    // "<scene> lockstatus <index>", "<scene> doorstate <index>", "<scene> firsttime <index>".
    static std::string lock_status_key(const std::string& scene, std::size_t index);
    static std::string door_state_key(const std::string& scene, std::size_t index);
    static std::string first_time_key(const std::string& scene, std::size_t index);

    void on_create() override;
    void on_frame() override;
};

}  // namespace nw::game
