// The level save manager: the door keys per scene and position, the load lists (wired to the
// door's silent operations), the marker, unset doors, deleting one scene's door keys, saving
// and loading the whole level through the class-wide instances, the debug keys, the hand-over
// between managers, and progress surviving a restart.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

#include "door_kit/access/key_card_class.h"
#include "door_kit/access/level_card_handler.h"
#include "door_kit/access/level_pins_handler.h"
#include "door_kit/doors/common_script.h"
#include "door_kit/doors/door_main.h"
#include "door_kit/doors/flap_class.h"
#include "door_kit/persistence/save_load_manager.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"
#include "support/temp_dir.h"

using namespace nw::game;

namespace {

using Events = std::vector<std::string>;

constexpr const char* unassigned_warning = "WARNING: unassigned door in doors_to_saveload";

// Builds a configuration that differs from the default in its store path alone. Two engines given
// the same file path, one after the other, stand for a restart of the game.
nw::EngineConfig on_store(std::string path) {
    nw::EngineConfig config;
    config.store_path = std::move(path);
    return config;
}

// The defaults describe a locked, closed door that was never opened and does not close by itself.
// A test names only the fields that differ, as in `{.first_time = true}`.
struct DoorSetup {
    LOCKED_STATUS locked = LOCKED_STATUS::LOCKED;
    DOOR_STATE state = DOOR_STATE::CLOSED;
    DOOR_CLOSE_TYPE closing = DOOR_CLOSE_TYPE::DONT_CLOSE;
    bool first_time = false;
};

// The pieces of a level that SaveAll and LoadAll reach.
struct Pieces {
    LEVEL_pins_handler* pins = nullptr;
    LEVEL_CardHandler* cards = nullptr;
    SaveLoadManager* manager = nullptr;
    CommonScript* master = nullptr;
    DoorMain* door = nullptr;
};

// A level in scene `scene_name` on the store at `store_path`. Every load list of entry i writes
// "<i>.unlocked", "<i>.locked", "<i>.opened", "<i>.closed" or "<i>.first" into `events`; the
// door's own lists write "door.Unlock", "door.Lock" and "door.FirstTimeOpened".
struct Level {
    // Declared before the engine so that it is built first and destroyed last, and also catches
    // what the engine logs while starting and shutting down.
    nw::CaptureSink capture;
    nw::Engine engine;
    Events events;

    // The scene name is the prefix of the door keys: with "Ward", the first door's lock is stored
    // under "Ward lockstatus 0". The default store lives in memory and ends with the Level.
    explicit Level(std::string store_path = ":memory:", const char* scene_name = "Ward")
        : engine(on_store(std::move(store_path))) {
        nw::type_of<DoorMain>();
        nw::type_of<FlapClass>();
        nw::type_of<DoorToSaveLoad>();
        nw::type_of<SaveLoadManager>();
        nw::type_of<PIN_STRUCT>();
        nw::type_of<LEVEL_pins_handler>();
        nw::type_of<KeyCardClass>();
        nw::type_of<LEVEL_CardHandler>();
        nw::type_of<CommonScript>();
        engine.reset_scene(scene_name);
    }
    nw::Scene& scene() { return engine.scene(); }
    nw::SettingsStore& store() { return engine.store(); }
    // Hands over the recorded names and leaves the list empty, so each check sees what happened
    // since the last call. Calling it without using the result throws the earlier events away.
    Events take() { return std::exchange(events, {}); }
    // The listener keeps its own copy of the name but writes through `this`, so a Level must stay
    // at one address while its lists can still be invoked.
    void record(nw::EventList& list, std::string name) {
        list.add_listener([this, name = std::move(name)] { events.push_back(name); });
    }

    // A door with one sliding flap, so its hard operations have something to move.
    DoorMain* door(DoorSetup s = {}) {
        nw::SceneObject* o = scene().create_object("door");
        auto* d = o->add_component<DoorMain>();
        d->locked = s.locked;
        d->door_state = s.state;
        d->closing_type = s.closing;
        d->first_time_opened = s.first_time;
        auto* flap = scene().create_object("flap", o)->add_component<FlapClass>();
        flap->open_position = {1, 0, 0};
        d->door_flaps.push_back(flap);
        // These three are there to stay silent: a load goes through the NoInvoke operations, so a
        // "door." name among the events makes the comparison fail.
        record(d->OnUnlock, "door.Unlock");
        record(d->OnLock, "door.Lock");
        record(d->OnFirstTimeOpened, "door.FirstTimeOpened");
        return d;
    }

    // Each entry's lock and state lists bound to the door's silent operations, as a designer
    // wires them in the scene data.
    static void wire(DoorToSaveLoad& entry, DoorMain& d) {
        // OnLoadIfFirstTimeOpened gets no binding, because loading writes `first_time_opened` into
        // the door itself.
        entry.OnLoadIfUnlocked.add_binding(d, "UnlockDoorNoInvoke");
        // This operation takes the new lock value as an argument, so the binding has to carry
        // `true`.
        entry.OnLoadIfLocked.add_binding(d, "SetLockedNoInvoke", nw::ArgValue{true});
        entry.OnLoadIfOpened.add_binding(d, "HardOpenDoorNoInvoke");
        entry.OnLoadIfClosed.add_binding(d, "HardCloseDoorNoInvoke");
    }

    // Must be called between `begin_batch` and `end_batch`. The settings and entries below are
    // filled in after `add_component`, and a manager that loads at creation has to find them
    // complete. `out` is set before the batch ends, so listeners that run during the load can
    // already read the caller's pointer.
    void add_manager_to_batch(SaveLoadManager*& out, const std::vector<DoorMain*>& doors, bool auto_load,
                              const char* name) {
        out = scene().create_object(name)->add_component<SaveLoadManager>();
        out->auto_load_on_awake = auto_load;
        for (DoorMain* d : doors) {
            DoorToSaveLoad entry;
            entry.door = d;
            // An unset entry has no door to bind to, but it still takes its place in the list, and
            // the loop below still gives it recorders.
            if (d) wire(entry, *d);
            out->doors_to_saveload.push_back(std::move(entry));
        }
        // Recorders are added after the bindings. The number in each name is the entry's index,
        // the same one that ends its keys: the third entry writes "2.locked" and is stored under
        // "Ward lockstatus 2".
        for (size_t i = 0; i < out->doors_to_saveload.size(); ++i) {
            DoorToSaveLoad& e = out->doors_to_saveload[i];
            const std::string at = std::to_string(i);
            record(e.OnLoadIfUnlocked, at + ".unlocked");
            record(e.OnLoadIfLocked, at + ".locked");
            record(e.OnLoadIfOpened, at + ".opened");
            record(e.OnLoadIfClosed, at + ".closed");
            record(e.OnLoadIfFirstTimeOpened, at + ".first");
        }
    }

    // A manager listing `doors` (nullptr for an entry left unset), created in one batch as a
    // loaded scene would create it.
    SaveLoadManager* manager(const std::vector<DoorMain*>& doors, bool auto_load = true, const char* name = "saves") {
        SaveLoadManager* m = nullptr;
        scene().begin_batch();
        add_manager_to_batch(m, doors, auto_load, name);
        // The load at creation happens here, so with `auto_load` set the events and the door
        // changes are there when this returns.
        scene().end_batch();
        return m;
    }

    // A whole level: one PIN, one card, one door and a level master, none loading at creation.
    Pieces full_level() {
        // The four participants are reached through class-wide instances, so one of each is
        // created. All have loading at creation turned off, which leaves the moment of loading to
        // the test's own LoadAll call.
        Pieces p;
        p.door = door();
        nw::SceneObject* player = scene().create_object("player");
        scene().begin_batch();
        p.pins = scene().create_object("pins")->add_component<LEVEL_pins_handler>();
        p.pins->auto_load_on_awake = false;
        PIN_STRUCT pin;
        pin.pin = "0451";
        p.pins->level_pins.push_back(pin);
        p.cards = scene().create_object("cards")->add_component<LEVEL_CardHandler>();
        p.cards->auto_load_on_awake = false;
        p.cards->cards_in_level.push_back(KeyCardClass{});
        add_manager_to_batch(p.manager, {p.door}, false, "saves");
        p.master = scene().create_object("master")->add_component<CommonScript>();
        p.master->auto_load_on_awake = false;
        p.master->player = player;
        scene().end_batch();
        return p;
    }
};

// Sets the progress that SaveAll should keep: the PIN entered, the card picked up, the door
// unlocked and the second language.
void make_progress(const Pieces& p) {
    p.pins->level_pins[0].entered = true;
    p.cards->cards_in_level[0].picked = true;
    p.door->locked = LOCKED_STATUS::UNLOCKED;
    p.master->current_language = 1;
}

TEST(SaveLoadManager, DoorsComeBackThroughTheirListsAfterTheGameIsRestarted) {
    nw::test::TempDir dir;
    const std::string file = (dir / "progress.db").string();
    {
        Level level(file);
        DoorMain* open_door =
            level.door({LOCKED_STATUS::UNLOCKED, DOOR_STATE::OPENED, DOOR_CLOSE_TYPE::DONT_CLOSE, true});
        DoorMain* shut_door =
            level.door({LOCKED_STATUS::LOCKED, DOOR_STATE::CLOSED, DOOR_CLOSE_TYPE::MANUAL_CLOSE, false});
        level.manager({open_door, shut_door}, false)->SaveDoorsStatus();
        level.engine.run_frame(0.02);  // the frame's end commits the writes to the file
    }
    Level level(file);
    DoorMain* first = level.door();  // scene defaults: locked, closed, never opened
    // Starts out the opposite of what was saved for it in lock and first-time flag, and the next
    // line opens it. The load therefore has to lock it, close it and clear the flag; a load that
    // did nothing would be noticed.
    DoorMain* second = level.door({LOCKED_STATUS::UNLOCKED, DOOR_STATE::CLOSED, DOOR_CLOSE_TYPE::MANUAL_CLOSE, true});
    second->HardOpenDoorNoInvoke();
    level.manager({first, second});  // loads at creation

    // Per entry the order is lock, state, first time. Entry 1 was saved as never opened, so it has
    // no "1.first".
    EXPECT_EQ(level.take(), (Events{"0.unlocked", "0.opened", "0.first", "1.locked", "1.closed"}))
        << "the door's own lists stay silent";
    EXPECT_EQ(first->locked, LOCKED_STATUS::UNLOCKED);
    EXPECT_EQ(first->door_state, DOOR_STATE::OPENED);
    EXPECT_TRUE(first->first_time_opened);
    EXPECT_EQ(second->locked, LOCKED_STATUS::LOCKED);
    EXPECT_EQ(second->door_state, DOOR_STATE::CLOSED);
    EXPECT_FALSE(second->first_time_opened);
    EXPECT_EQ(level.capture.count(nw::LogLevel::Error), 0);
}

// Stored values, as the table shows them: lock 1 is unlocked and 0 locked; state 2 is open and 1
// closed; first time is 1 or 0. Doors that close by themselves write no state key, and a load
// without that key takes the door as closed.
TEST(SaveLoadManager, SavedKeysPerDoorAndWhichListsTheyLoad) {
    using C = DOOR_CLOSE_TYPE;
    using S = DOOR_STATE;
    using L = LOCKED_STATUS;
    constexpr int none = -1;  // no door state key
    struct Case {
        const char* why;
        C closing;
        S state;
        L locked;
        bool first;
        // Put into the store before saving, to tell a key that is overwritten from one that is
        // left alone.
        int earlier_state_key;
        int lock_key, state_key, first_key;
        Events loaded;
    };
    const Case cases[] = {
        {"open door that stays put", C::DONT_CLOSE, S::OPENED, L::UNLOCKED, true, none, 1, 2, 1,
         {"0.unlocked", "0.opened", "0.first"}},
        {"opening counts as open", C::DONT_CLOSE, S::INACTION_OPEN, L::LOCKED, false, none, 0, 2, 0,
         {"0.locked", "0.opened"}},
        {"closed overwrites an earlier open", C::DONT_CLOSE, S::CLOSED, L::UNLOCKED, false, 2, 1, 1, 0,
         {"0.unlocked", "0.closed"}},
        {"closing counts as closed", C::MANUAL_CLOSE, S::INACTION_CLOSE, L::LOCKED, true, 2, 0, 1, 1,
         {"0.locked", "0.closed", "0.first"}},
        {"manual door left open", C::MANUAL_CLOSE, S::OPENED, L::LOCKED, false, none, 0, 2, 0,
         {"0.locked", "0.opened"}},
        {"auto close: no state key, loads closed", C::AUTO_CLOSE, S::OPENED, L::UNLOCKED, false, none, 1, none, 0,
         {"0.unlocked", "0.closed"}},
        {"timed close: no state key, loads closed", C::TIMED_CLOSE, S::INACTION_OPEN, L::UNLOCKED, true, none, 1, none,
         1, {"0.unlocked", "0.closed", "0.first"}},
        {"auto close leaves a value stored before in place", C::AUTO_CLOSE, S::CLOSED, L::LOCKED, false, 2, 0, 2, 0,
         {"0.locked", "0.opened"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new Level for each case also means an empty store, so keys of one case cannot satisfy
        // the next.
        Level level;
        DoorMain* d = level.door({c.locked, c.state, c.closing, c.first});
        SaveLoadManager* m = level.manager({d}, false);
        // With 2 stored here, saving a closed DONT_CLOSE door turns it into 1, while an AUTO_CLOSE
        // door leaves the 2, and the later load then reports "0.opened" for a door that was
        // closed.
        if (c.earlier_state_key != none) level.store().set_int("Ward doorstate 0", c.earlier_state_key);

        m->SaveDoorsStatus();
        nw::SettingsStore& store = level.store();
        EXPECT_EQ(store.get_int("GOT_DOOR_SAVES"), 1);
        // Presence is checked apart from the value, because a saved 0 has to be told from a key
        // that was never written.
        EXPECT_TRUE(store.has_key("Ward lockstatus 0"));
        EXPECT_EQ(store.get_int("Ward lockstatus 0"), c.lock_key);
        EXPECT_EQ(store.has_key("Ward doorstate 0"), c.state_key != none);
        if (c.state_key != none) {
            EXPECT_EQ(store.get_int("Ward doorstate 0"), c.state_key);
        }
        EXPECT_TRUE(store.has_key("Ward firsttime 0"));
        EXPECT_EQ(store.get_int("Ward firsttime 0"), c.first_key);
        // The list has one door, so index 1 must not appear.
        EXPECT_FALSE(store.has_key("Ward lockstatus 1"));

        level.take();
        // Turns the flag to the opposite of what was saved, so the load has to write it back. For
        // a case saved with true the door holds false here and must read true after the load.
        d->first_time_opened = !c.first;
        m->LoadDoorsStatus();
        Events loaded = level.take();
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_EQ(d->first_time_opened, c.first) << "written into the door directly";
    }
}

// Saving returns without touching the store at all: besides the marker being absent, no write is
// left waiting to be committed.
TEST(SaveLoadManager, AnEmptyListSavesNothingNotEvenTheMarker) {
    Level level;
    level.manager({})->SaveDoorsStatus();
    EXPECT_FALSE(level.store().has_key("GOT_DOOR_SAVES"));
    EXPECT_FALSE(level.store().has_pending_writes());
}

// GOT_DOOR_SAVES has to be exactly 1 for the door keys to be read; 0, 2 and an absent marker all
// stop the load before any list is invoked.
TEST(SaveLoadManager, WithoutTheMarkerLoadsInvokeNothingAndChangeNothing) {
    struct Case {
        const char* why;
        int marker;  // -1: not stored
    };
    const Case cases[] = {{"never saved", -1}, {"marker 0", 0}, {"marker other than 1", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Level level;
        nw::SettingsStore& store = level.store();
        if (c.marker >= 0) store.set_int("GOT_DOOR_SAVES", c.marker);
        // These keys ask for the opposite of how the door below starts: unlocked, open and never
        // opened before. If the marker were ignored, the lists would fire and the flag would turn
        // false.
        store.set_int("Ward lockstatus 0", 1);
        store.set_int("Ward doorstate 0", 2);
        store.set_int("Ward firsttime 0", 0);
        DoorMain* d = level.door({.first_time = true});
        SaveLoadManager* m = level.manager({d});  // loads at creation
        // A second load, called by hand, so both ways into loading are held to the marker.
        m->LoadDoorsStatus();
        EXPECT_TRUE(level.take().empty());
        EXPECT_TRUE(d->first_time_opened);
        EXPECT_EQ(d->locked, LOCKED_STATUS::LOCKED);
    }
}

// The marker is shared by all scenes while the door keys carry the scene's name. Saving in "Lobby"
// therefore lets a load in "Ward" go ahead, and it finds none of its own keys. Each absent key
// then counts as locked, closed or not opened before.
TEST(SaveLoadManager, ASceneThatNeverSavedLoadsLockedClosedAndNotOpenedBefore) {
    Level level(":memory:", "Lobby");
    level.manager({level.door({LOCKED_STATUS::UNLOCKED, DOOR_STATE::OPENED, DOOR_CLOSE_TYPE::DONT_CLOSE, true})}, false)
        ->SaveDoorsStatus();

    // Replaces the scene but keeps the engine and its store, so the marker written in "Lobby" is
    // still there. The doors made before this line are gone with their scene.
    level.engine.reset_scene("Ward");
    level.take();
    DoorMain* a = level.door({LOCKED_STATUS::UNLOCKED, DOOR_STATE::CLOSED, DOOR_CLOSE_TYPE::DONT_CLOSE, true});
    DoorMain* b = level.door({.first_time = true});
    // Opened first, so that being closed afterwards is the work of the load.
    a->HardOpenDoorNoInvoke();
    level.manager({a, b});

    // Neither door reports ".first", although both started with the flag set: the absent key
    // clears it.
    EXPECT_EQ(level.take(), (Events{"0.locked", "0.closed", "1.locked", "1.closed"}));
    EXPECT_EQ(a->locked, LOCKED_STATUS::LOCKED);
    EXPECT_EQ(a->door_state, DOOR_STATE::CLOSED);
    EXPECT_FALSE(a->first_time_opened);
    EXPECT_FALSE(b->first_time_opened);
}

// Keys follow the position in the list, not the number of doors saved. The unset entry keeps index
// 1 for itself, so the door after it is saved under 2.
TEST(SaveLoadManager, AnUnsetDoorIsWarnedAndSkippedWhenSavingAndStillGetsItsListsWhenLoading) {
    Level level;
    DoorMain* a = level.door({.locked = LOCKED_STATUS::UNLOCKED});
    DoorMain* c = level.door({.first_time = true});
    SaveLoadManager* m = level.manager({a, nullptr, c}, false);
    m->SaveDoorsStatus();

    EXPECT_EQ(level.capture.count(nw::LogLevel::Warning, unassigned_warning), 1);
    // The same count without a text, so the unassigned warning is the sole warning of the save.
    EXPECT_EQ(level.capture.count(nw::LogLevel::Warning), 1);
    nw::SettingsStore& store = level.store();
    EXPECT_EQ(store.get_int("Ward lockstatus 0"), 1);
    EXPECT_FALSE(store.has_key("Ward lockstatus 1"));
    EXPECT_FALSE(store.has_key("Ward doorstate 1"));
    EXPECT_FALSE(store.has_key("Ward firsttime 1"));
    EXPECT_EQ(store.get_int("Ward firsttime 2"), 1) << "the entries after it are still saved";

    // Saving left entry 1 without keys, so two are planted by hand. No state key is added, which
    // is why "1.closed" is expected next to "1.unlocked" and "1.first".
    store.set_int("Ward lockstatus 1", 1);
    store.set_int("Ward firsttime 1", 1);
    m->LoadDoorsStatus();
    EXPECT_EQ(level.take(), (Events{"0.unlocked", "0.closed", "1.unlocked", "1.closed", "1.first", "2.locked",
                                    "2.closed", "2.first"}));
    EXPECT_EQ(level.capture.count(nw::LogLevel::Error), 0);
}

// The number of doors in the manager's own list decides how many indices are erased, whatever the
// target scene really holds. Three doors remove 0, 1 and 2, and "Ward lockstatus 3" stays.
TEST(SaveLoadManager, DeletingALevelsSavesRemovesOnlyItsDoorKeysForThisManagersCount) {
    Level level(":memory:", "Lobby");
    nw::SettingsStore& store = level.store();
    std::vector<std::string> door_keys;
    for (int i = 0; i < 3; ++i)
        for (const char* piece : {" lockstatus ", " doorstate ", " firsttime "})
            door_keys.push_back(fmt::format("Ward{}{}", piece, i));
    // What must survive: the markers, the same scene's pin, card and language keys, the door index
    // past the count, and the other scene's doors. The space at the end of "Ward currentlanguage "
    // is part of the key.
    const std::vector<std::string> kept = {
        "GOT_DOOR_SAVES",     "GOT_PINS_SAVES",     "GOT_CARDS_SAVES",        "GOT_LANGUAGE_SAVES",
        "Ward pinstatus 0",   "Ward cardstatus 0",  "Ward currentlanguage ",  "Ward lockstatus 3",
        "Lobby lockstatus 0", "Lobby doorstate 0",  "Lobby firsttime 0",
    };
    auto fill = [&] {
        for (const std::string& k : door_keys) store.set_int(k, 1);
        for (const std::string& k : kept) store.set_int(k, 1);
    };
    fill();

    // With no doors in its list the manager has no index to erase, and it reports false.
    SaveLoadManager* none = level.manager({}, true, "empty");
    EXPECT_FALSE(none->DeleteSavesForTargetLevel("Ward"));
    for (const std::string& k : door_keys) EXPECT_TRUE(store.has_key(k)) << k;

    // A newer manager destroys the component of the older one, so `none` must not be used from
    // here on.
    SaveLoadManager* three = level.manager({level.door(), level.door(), level.door()}, false);
    EXPECT_TRUE(three->DeleteSavesForTargetLevel("Ward"));
    for (const std::string& k : door_keys) EXPECT_FALSE(store.has_key(k)) << k;
    for (const std::string& k : kept) EXPECT_TRUE(store.has_key(k)) << k;

    EXPECT_TRUE(three->DeleteSavesForTargetLevel("Ward")) << "nothing left to delete is still true";
    EXPECT_TRUE(three->DeleteSavesForTargetLevel("Lobby")) << "the running scene too";
    EXPECT_FALSE(store.has_key("Lobby lockstatus 0"));
    EXPECT_FALSE(store.has_key("Lobby firsttime 0"));
    EXPECT_TRUE(store.has_key("Ward lockstatus 3"));
}

TEST(SaveLoadManager, SaveAllAndLoadAllCarryTheWholeLevelAndLoadTheDoorsAfterPinsAndCardsBeforeLanguage) {
    nw::test::TempDir dir;
    const std::string file = (dir / "progress.db").string();
    {
        Level level(file);
        Pieces p = level.full_level();
        make_progress(p);
        p.manager->SaveAll();
        // No frame is run in this block, so the writes are committed by hand before the Level ends
        // and the file is opened again.
        level.engine.store().commit();
        EXPECT_EQ(level.capture.count(nw::LogLevel::Error), 0);
    }
    Level level(file);
    Pieces p = level.full_level();
    std::string seen_by_door_list;
    // Runs in the middle of LoadAll and takes down what has been restored by then. PIN and card
    // already read true while the language is still 0, which fixes the order. If the list never
    // fired, the string would stay empty and the comparison would fail.
    p.manager->doors_to_saveload[0].OnLoadIfUnlocked.add_listener([&] {
        seen_by_door_list = fmt::format("pin {} card {} language {}", p.pins->level_pins[0].entered,
                                        p.cards->cards_in_level[0].picked, p.master->current_language);
    });
    EXPECT_TRUE(level.take().empty()) << "nothing loads at creation here";

    p.manager->LoadAll();
    EXPECT_EQ(seen_by_door_list, "pin true card true language 0");
    EXPECT_TRUE(p.pins->level_pins[0].entered);
    EXPECT_TRUE(p.cards->cards_in_level[0].picked);
    EXPECT_EQ(p.door->locked, LOCKED_STATUS::UNLOCKED);
    EXPECT_EQ(p.master->current_language, 1);
    EXPECT_EQ(level.take(), (Events{"0.unlocked", "0.closed"}));
    EXPECT_EQ(level.capture.count(nw::LogLevel::Error), 0);
}

// Takes out one participant at a time and runs both directions: a load from a complete save, then
// a save into an emptied store.
TEST(SaveLoadManager, AMissingParticipantIsOneErrorNamingItAndTheOthersAreStillSavedAndLoaded) {
    struct Participant {
        const char* name;
        const char* marker;
        // Tells whether this participant's part of the saved progress has arrived in the given
        // level.
        bool (*restored)(const Pieces&);
    };
    const Participant participants[] = {
        {"LEVEL_pins_handler", "GOT_PINS_SAVES", [](const Pieces& p) { return p.pins->level_pins[0].entered; }},
        {"LEVEL_CardHandler", "GOT_CARDS_SAVES", [](const Pieces& p) { return p.cards->cards_in_level[0].picked; }},
        {"SaveLoadManager", "GOT_DOOR_SAVES",
         [](const Pieces& p) { return p.door->locked == LOCKED_STATUS::UNLOCKED; }},
        {"CommonScript", "GOT_LANGUAGE_SAVES", [](const Pieces& p) { return p.master->current_language == 1; }},
    };
    for (const Participant& missing : participants) {
        SCOPED_TRACE(missing.name);
        Level level;
        Pieces saved = level.full_level();
        make_progress(saved);
        saved.manager->SaveAll();

        // The store outlives the scene, so the full save made above is what the new level loads.
        // The pointers in `saved` are dead from here on.
        level.engine.reset_scene("Ward");
        Pieces p = level.full_level();
        const std::string name = missing.name;
        if (name == "LEVEL_pins_handler") level.scene().destroy(*p.pins);
        if (name == "LEVEL_CardHandler") level.scene().destroy(*p.cards);
        // The other three are taken out by destroying the component. This one has to stay alive,
        // because LoadAll and SaveAll are called on it, so it just gives up the class-wide
        // instance through which they look for the door manager.
        if (name == "SaveLoadManager") SaveLoadManager::Instance.release(p.manager);
        if (name == "CommonScript") level.scene().destroy(*p.master);
        // Drops what building and taking apart the level logged, so the counts below belong to
        // LoadAll alone.
        level.capture.clear();

        p.manager->LoadAll();
        // The total is checked together with the named count: one error in all, and it names the
        // absent participant.
        EXPECT_EQ(level.capture.count(nw::LogLevel::Error), 1);
        EXPECT_EQ(level.capture.count(nw::LogLevel::Error, missing.name), 1);
        for (const Participant& other : participants) {
            // Compared by address, which works because both loops take references into the same
            // array.
            if (&other != &missing) {
                EXPECT_TRUE(other.restored(p)) << other.name << " loaded";
            }
        }
        if (name == "SaveLoadManager") {
            EXPECT_EQ(p.door->locked, LOCKED_STATUS::LOCKED) << "the doors were not loaded";
        }

        // Clears the markers left by the first SaveAll. Otherwise the absent participant's marker
        // would still be there and the check after the second save would prove nothing.
        p.manager->DeleteAllSaveData();
        level.capture.clear();
        p.manager->SaveAll();
        EXPECT_EQ(level.capture.count(nw::LogLevel::Error), 1);
        EXPECT_EQ(level.capture.count(nw::LogLevel::Error, missing.name), 1);
        for (const Participant& other : participants)
            EXPECT_EQ(level.store().has_key(other.marker), &other != &missing) << other.marker;
    }
}

// Each key is tried with `debug` on and off, from the same starting state. `what` names the effect
// expected with it on; with it off, that effect must not occur.
TEST(SaveLoadManager, DebugKeysSaveLoadAndEraseOnlyWhenDebugIsSet) {
    enum class Expect { Saved, Loaded, Erased };
    struct Case {
        bool debug;
        nw::Key key;
        Expect what;
    };
    const Case cases[] = {
        {true, nw::Key::K, Expect::Saved},  {false, nw::Key::K, Expect::Saved},
        {true, nw::Key::L, Expect::Loaded}, {false, nw::Key::L, Expect::Loaded},
        {true, nw::Key::P, Expect::Erased}, {false, nw::Key::P, Expect::Erased},
    };
    // Keys of several owners, among them another scene's language and one that is not a door kit
    // key, because the erase key is expected to empty the whole store and not just this level's
    // part.
    const std::vector<std::string> stored = {"GOT_DOOR_SAVES", "Ward lockstatus 0", "GOT_PINS_SAVES",
                                             "Other currentlanguage ", "shell progress"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "debug " << c.debug << " key " << static_cast<int>(c.key));
        Level level;
        Pieces p = level.full_level();
        p.manager->debug = c.debug;
        p.door->locked = LOCKED_STATUS::UNLOCKED;
        // The save cases start from an empty store, so a key found afterwards was written by the
        // key press.
        if (c.what != Expect::Saved)
            for (const std::string& k : stored) level.store().set_int(k, 1);
        // One frame with the key up comes first, so the press below is a change from up to down.
        level.engine.run_frame(0.02);
        level.take();

        level.engine.input().set_key(c.key, true);
        level.engine.run_frame(0.02);
        switch (c.what) {
            case Expect::Saved:
                EXPECT_EQ(level.store().has_key("Ward lockstatus 0"), c.debug);
                // The pins marker shows that the key saves the whole level and not the doors
                // alone.
                EXPECT_EQ(level.store().has_key("GOT_PINS_SAVES"), c.debug);
                break;
            case Expect::Loaded:
                // The planted lock value 1 gives "0.unlocked"; no state key was planted, so the
                // door loads as closed.
                EXPECT_EQ(level.take(), c.debug ? (Events{"0.unlocked", "0.closed"}) : Events{});
                break;
            case Expect::Erased:
                for (const std::string& k : stored) EXPECT_EQ(level.store().has_key(k), !c.debug) << k;
                break;
        }
    }
}

// At most one manager holds the class-wide instance. The order matters: the lists of the newer one
// may reach for the instance while they load, and must find the newer one there.
TEST(SaveLoadManager, ANewerManagerDestroysTheOlderComponentTakesOverThenLoads) {
    Level level;
    level.store().set_int("GOT_DOOR_SAVES", 1);
    level.store().set_int("Ward lockstatus 0", 1);
    SaveLoadManager* older = level.manager({level.door()}, false, "older");
    // Taken while the component is alive, because `older` cannot be used to reach its object once
    // the newer manager has destroyed it.
    nw::SceneObject* older_object = &older->object();
    EXPECT_EQ(SaveLoadManager::Instance.get(), older);
    EXPECT_TRUE(level.take().empty()) << "auto_load_on_awake off: nothing loads at creation";

    SaveLoadManager* newer = nullptr;
    bool took_over_before_loading = false;
    level.scene().begin_batch();
    level.add_manager_to_batch(newer, {level.door()}, true, "newer");
    // The load runs inside `end_batch`, so this listener is the one place that can see the state
    // at that moment. A check after the batch could not tell which of the two steps came first.
    newer->doors_to_saveload[0].OnLoadIfUnlocked.add_listener([&] {
        took_over_before_loading =
            SaveLoadManager::Instance.get() == newer && older_object->get_component<SaveLoadManager>() == nullptr;
    });
    level.scene().end_batch();

    EXPECT_TRUE(took_over_before_loading);
    EXPECT_EQ(level.take(), (Events{"0.unlocked", "0.closed"}));
    EXPECT_EQ(SaveLoadManager::Instance.get(), newer);
    EXPECT_EQ(level.scene().find("older"), older_object) << "its object stays";
    // One more frame, to show that clearing away the older component does not empty the instance
    // that the newer one now holds.
    level.engine.run_frame(0.02);
    EXPECT_EQ(SaveLoadManager::Instance.get(), newer);
}

}  // namespace
