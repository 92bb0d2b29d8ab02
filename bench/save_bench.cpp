// Saving and loading a whole level: a level with 100 listed doors, 50 PINs and 50 cards.
// BM_SaveAllAndCommit writes every key (the values change each time, so nothing is skipped as
// unchanged) and commits the frame's transaction to a file store; BM_LoadAll reads them all
// back and runs the doors' load lists.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "door_kit/access/level_card_handler.h"
#include "door_kit/access/level_pins_handler.h"
#include "door_kit/doors/common_script.h"
#include "door_kit/doors/door_main.h"
#include "door_kit/persistence/save_load_manager.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"

using namespace nw::game;

namespace {

constexpr int door_count = 100;
constexpr int pin_count = 50;
constexpr int card_count = 50;

struct SavedLevel {
    std::filesystem::path folder;
    nw::Engine* engine = nullptr;
    SaveLoadManager* manager = nullptr;
    LEVEL_pins_handler* pins = nullptr;
    LEVEL_CardHandler* cards = nullptr;

    SavedLevel() {
        std::string pattern = (std::filesystem::temp_directory_path() / "nightward-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) folder = pattern;
        nw::EngineConfig config;
        config.store_path = (folder / "progress.db").string();
        engine = new nw::Engine(config);
        nw::Scene& scene = engine->reset_scene("Archive");
        scene.begin_batch();
        auto* master = scene.create_object("level")->add_component<CommonScript>();
        master->player = nw::Ref<nw::SceneObject>(scene.create_object("player"));
        pins = scene.create_object("pins")->add_component<LEVEL_pins_handler>();
        pins->level_pins.resize(pin_count);
        cards = scene.create_object("cards")->add_component<LEVEL_CardHandler>();
        cards->cards_in_level.resize(card_count);
        manager = scene.create_object("save")->add_component<SaveLoadManager>();
        for (int i = 0; i < door_count; ++i) {
            auto* door = scene.create_object("door")->add_component<DoorMain>();
            door->closing_type = DOOR_CLOSE_TYPE::DONT_CLOSE;
            DoorToSaveLoad entry;
            entry.door = nw::Ref<DoorMain>(door);
            entry.OnLoadIfUnlocked.add_listener([door] { door->UnlockDoorNoInvoke(); });
            entry.OnLoadIfLocked.add_listener([door] { door->SetLockedNoInvoke(true); });
            manager->doors_to_saveload.push_back(std::move(entry));
        }
        scene.end_batch();
        engine->run_frame(1.0 / 60);
    }
    ~SavedLevel() {
        delete engine;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Every flag flips, so every key is written again.
    void flip(bool on) {
        for (auto& p : pins->level_pins) p.entered = on;
        for (auto& c : cards->cards_in_level) c.picked = on;
        for (auto& d : manager->doors_to_saveload)
            d.door->locked = on ? LOCKED_STATUS::UNLOCKED : LOCKED_STATUS::LOCKED;
    }
};

void BM_SaveAllAndCommit(benchmark::State& state) {
    SavedLevel level;
    bool on = false;
    for (auto _ : state) {
        level.flip(on = !on);
        level.manager->SaveAll();
        level.engine->store().commit();
    }
    // Markers and values: doors (three keys each), PINs, cards, the language.
    state.counters["keys"] = (1 + door_count * 3) + (1 + pin_count) + (1 + card_count) + 2;
}
BENCHMARK(BM_SaveAllAndCommit)->Unit(benchmark::kMicrosecond);

void BM_LoadAll(benchmark::State& state) {
    SavedLevel level;
    level.flip(true);
    level.manager->SaveAll();
    level.engine->store().commit();
    for (auto _ : state) level.manager->LoadAll();
}
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
