// The game-flow and health prefabs load clean and come out wired: every reference inside them
// resolves, and the level manager's lists reach its six levels and spawn points.

#include <gtest/gtest.h>

#include <string>

#include "actors/health_manager.h"
#include "actors/register_actors.h"
#include "door_kit/register_door_kit.h"
#include "economy/player_bank.h"
#include "economy/register_economy.h"
#include "game_flow/game_manager.h"
#include "game_flow/level_manager.h"
#include "game_flow/register_game_flow.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/engine/register_types.h"
#include "platform/engine/prefab_instance.h"
#include "platform/ui/image.h"

namespace {

// An engine that reads the real content directory, with the component types of the platform and
// the four game modules registered. Registration comes before any instantiate_prefab() call,
// because a prefab's components can be built only from types the engine knows.
struct PrefabRig {
    nw::CaptureSink capture;
    nw::Engine engine;
    // The engine takes its configuration when constructed, so the content directory has to be
    // passed in the initialiser list.
    PrefabRig() : engine(config()) {
        nw::register_platform_types();
        register_door_kit_types();
        register_game_flow_types();
        register_actors_types();
        register_economy_types();
        engine.reset_scene("GamePlayHospital");
    }
    // Static because it runs while the rig is still being built, before the engine member exists.
    static nw::EngineConfig config() {
        nw::EngineConfig cfg;
        cfg.content_dir = NW_CONTENT_DIR;
        return cfg;
    }
};

TEST(GameFlowPrefabs, EachLoadsWithoutAProblem) {
    const char* names[] = {"game_manager", "level_manager", "goal_trigger", "blood_splash",
                           "health_bar", "player_health_bar", "hit_points_bar"};
    for (const char* name : names) {
        // A new rig per prefab, so that an error in the log belongs to the prefab named in the
        // message.
        PrefabRig rig;
        // A prefab can load and still have logged a problem, so a non-null result is not enough
        // and the log is searched as well.
        EXPECT_NE(nw::instantiate_prefab(rig.engine.scene(), name), nullptr) << name;
        for (const auto& line : rig.capture.lines())
            EXPECT_NE(line.level, nw::LogLevel::Error) << name << ": " << line.text;
    }
}

TEST(GameFlowPrefabs, TheirReferencesPointIntoTheirOwnCopy) {
    PrefabRig rig;
    nw::SceneObject* levels = nw::instantiate_prefab(rig.engine.scene(), "level_manager");
    ASSERT_NE(levels, nullptr);
    auto* lm = levels->get_component<nw::game::LevelManager>();
    ASSERT_NE(lm, nullptr);
    // ASSERT, because the loop below indexes both lists up to 5 and must not run on shorter ones.
    ASSERT_EQ(lm->levels.size(), 6u);
    ASSERT_EQ(lm->playerSpawn.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        ASSERT_TRUE(lm->levels[i]) << i;
        EXPECT_FALSE(lm->levels[i]->active_self()) << "levels wait until chosen: " << i;
        // The two lists go together by position: spawn point i has to sit directly under level i.
        EXPECT_EQ(lm->playerSpawn[i]->parent(), lm->levels[i].get()) << i;
    }

    nw::SceneObject* bar = nw::instantiate_prefab(rig.engine.scene(), "health_bar");
    ASSERT_NE(bar, nullptr);
    auto* hm = bar->get_component_in_children<nw::game::HealthManager>();
    ASSERT_NE(hm, nullptr);
    // Compared with the image on the manager's own object, so a reference that led to some other
    // bar would fail.
    EXPECT_EQ(hm->healthBar.get(), hm->object().get_component<nw::Image>());

    nw::SceneObject* splash = nw::instantiate_prefab(rig.engine.scene(), "blood_splash");
    ASSERT_NE(splash, nullptr);
    // PlayerControls finds the splash by this same tag, so a prefab without it would load and yet
    // not be bound.
    EXPECT_NE(rig.engine.scene().find_with_tag("Bloodsplash"), nullptr) << "found by its tag";
}

TEST(GameFlowPrefabs, TheShippedPlayerBankBuildsEveryAvatar) {
    PrefabRig rig;
    const nw::game::PlayerBank* bank = nw::game::PlayerBank::Instance(rig.engine);
    ASSERT_NE(bank, nullptr);
    // With an empty bank the loop would check nothing and the test would pass.
    ASSERT_FALSE(bank->players.empty());
    for (size_t i = 0; i < bank->players.size(); ++i) {
        nw::SceneObject* player = bank->create_player(rig.engine.scene(), static_cast<int>(i));
        ASSERT_NE(player, nullptr) << i;
        EXPECT_EQ(player->tag(), "Player") << "gameplay finds its player by the tag: record " << i;
    }
    // All avatars are built in one scene and one log, so this covers the whole loop; the texts are
    // printed because the count alone would not say which one failed.
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error), 0)
        << ::testing::PrintToString(rig.capture.texts(nw::LogLevel::Error));
}

}  // namespace
