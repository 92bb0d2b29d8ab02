// The shipped gameplay scenes carry the game shell: the scene plays the level its stored
// progress points at, with the player at that level's spawn point, and the level's goal
// completes it through the flow controller: cash paid, the mode's progress advanced and, after
// the sixth level, the next mode opened.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game_types/register_game_types.h"
#include "level_layout/level_checks.h"
#include "level_layout/level_generator.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/ui/text.h"
#include "shipped_layouts.h"

namespace {

using nw::game::LevelLayout;

// Plays the end of a level in a real engine for each row of a table and compares the stored values
// before and after. A row sets up the store, the scene starts from it, and the test looks up the
// one level that should be active, moves the player onto its goal and lets the engine run. The
// layouts give the expected spawn, goal and object ids, so scene and layout files are checked
// against each other. Progress counts from 0 while levels count from 1.
struct Completion {
    const char* scene;
    const char* progress_key;
    int stored_progress;   // before the level; -1: nothing stored
    int stored_unlock;     // "ModeUnlock" before; -1: nothing stored
    int progress_after;
    int unlock_after;      // -1: still nothing stored
};

class GameplayScenes : public ShippedLayoutsTest {};

TEST_F(GameplayScenes, TheGoalCompletesTheStoredLevelThroughTheFlowController) {
    const std::vector<Completion> cases = {
        {"GamePlayHospital", "HospitalLevel", -1, -1, 1, -1},
        {"GamePlayHospital", "HospitalLevel", 4, -1, 5, -1},
        {"GamePlayHospital", "HospitalLevel", 5, -1, 0, 1},
        {"GamePlayHospital", "HospitalLevel", 5, 2, 0, 2},  // an opened graveyard stays open
        {"GamePlayForest", "ForestLevel", 2, 1, 3, 1},
        {"GamePlayForest", "ForestLevel", 5, 1, 0, 2},
        {"GamePlayGraveyard", "GraveyardLevel", 0, 2, 1, 2},
        {"GamePlayGraveyard", "GraveyardLevel", 5, 2, 0, 2},
    };
    // Each row gets its own engine and in-memory store, so progress or cash from one row can't
    // reach the next.
    for (const Completion& c : cases) {
        const std::string what = std::string(c.scene) + " from progress " + std::to_string(c.stored_progress);
        nw::EngineConfig config;
        config.content_dir = NW_CONTENT_DIR;
        config.store_path = ":memory:";
        config.seed = 5;
        nw::Engine engine(config);
        // Stored before start_scene, because the scene picks its level from this value. A negative
        // number leaves the key out, as on a first start.
        if (c.stored_progress >= 0) engine.store().set_int(c.progress_key, c.stored_progress);
        if (c.stored_unlock >= 0) engine.store().set_int("ModeUnlock", c.stored_unlock);
        engine.store().set_int("Currency", 250);
        // In place before the scene starts, so errors logged while it loads are counted as well.
        nw::CaptureSink capture;
        ASSERT_TRUE(engine.start_scene(c.scene)) << what;
        engine.run_frames(2);

        // Progress 4 means level 5; with nothing stored, -1 is raised to 0 and level 1 is
        // expected.
        const LevelLayout* level = layout(c.scene, std::max(c.stored_progress, 0) + 1);
        ASSERT_TRUE(level) << what;
        nw::Scene& scene = engine.scene();
        nw::SceneObject* root = scene.find_by_scene_id(nw::game::level_root_id(*level));
        ASSERT_TRUE(root) << what;
        EXPECT_TRUE(root->active_in_hierarchy()) << what << ": the stored level is up";
        for (const LevelLayout& other : layouts[c.scene]) {
            if (other.level == level->level) continue;
            EXPECT_FALSE(scene.find_by_scene_id(nw::game::level_root_id(other))->active_in_hierarchy())
                << what << ": level " << other.level << " stays down";
        }
        nw::SceneObject* player = scene.find_with_tag("Player");
        ASSERT_TRUE(player) << what;
        const auto spawn = nw::game::cell_center(*level, level->spawn);
        EXPECT_NEAR(player->transform().position().x, spawn[0], 0.3) << what << ": at the level's spawn";
        EXPECT_NEAR(player->transform().position().z, spawn[2], 0.3) << what;
        // The screen has to be down first, or finding it up later would not show that the goal
        // raised it.
        ASSERT_FALSE(scene.find_by_scene_id("complete")->active_in_hierarchy()) << what;

        // The player walks into the goal.
        const auto goal = nw::game::cell_center(*level, level->goal);
        // Sets the player straight onto the goal, so doors and locks on the way play no part in
        // this test.
        player->transform().set_position({goal[0], goal[1], goal[2]});
        engine.run_seconds(1);

        EXPECT_TRUE(scene.find_by_scene_id("complete")->active_in_hierarchy()) << what << ": the level-complete screen";
        EXPECT_FALSE(scene.find_by_scene_id(nw::game::level_root_id(*level) + "/goal")->active_self())
            << what << ": the goal fired once";
        const nw::Text* total = scene.find_by_scene_id("complete/panel/total_cash")->get_component<nw::Text>();
        ASSERT_TRUE(total) << what;
        const int paid = std::stoi(total->text);
        EXPECT_GE(paid, 200) << what;
        EXPECT_LE(paid, 1998) << what;
        // The 250 stored above, a fixed 1000 and the amount on the screen: a total of 200 leaves
        // 1450 in the store.
        EXPECT_EQ(engine.store().get_int("Currency"), 250 + 1000 + paid) << what;
        EXPECT_EQ(engine.store().get_int(c.progress_key), c.progress_after) << what;
        // Tests for the key itself, since a level before the sixth must not create it, not even
        // with a default value.
        if (c.unlock_after < 0)
            EXPECT_FALSE(engine.store().has_key("ModeUnlock")) << what;
        else
            EXPECT_EQ(engine.store().get_int("ModeUnlock"), c.unlock_after) << what;
        // The text after << is evaluated only when the comparison fails, so front() is not called
        // on an empty list.
        EXPECT_EQ(capture.count(nw::LogLevel::Error), 0) << what << ": " << capture.texts(nw::LogLevel::Error).front();
    }
}

}  // namespace
