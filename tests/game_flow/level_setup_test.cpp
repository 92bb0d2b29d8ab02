// Level set-up: the level manager's choice of level (stored progress or test mode) with the
// player placed at its spawn point, the goal trigger, the mission manager's avatar from the
// player bank, and the on-demand spawner.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game_flow/leveltrigger.h"
#include "game_flow/level_manager.h"
#include "game_flow/mission_manager.h"
#include "game_flow/spawn_player.h"
#include "game_manager_rig.h"
#include "platform/physics/collider.h"
#include "support/temp_dir.h"
#include "support/volume_rig.h"

namespace {

using nw::game::GameManager;
using nw::game::LevelManager;
using nw::game::leveltrigger;
using nw::game::MissionManager;
using nw::game::SpawnPlayer;
using nw::game::test::FlowRig;
using nw::game::test::progress_key_name;

// A mode scene with three levels (inactive) and a spawn point each, the third one turned.
struct ModeRig : FlowRig {
    // Parallel lists: index i in both belongs to the same level, and level_manager() hands them
    // over in this order.
    std::vector<nw::SceneObject*> levels;
    std::vector<nw::SceneObject*> spawns;

    ModeRig() {
        for (int i = 0; i < 3; ++i) {
            nw::SceneObject* level = scene.create_object("Level" + std::to_string(i));
            level->set_active(false);
            levels.push_back(level);
            nw::SceneObject* spawn = scene.create_object("Spawn" + std::to_string(i));
            // Position and turn both identify the spawn point: x is 10 times the index and the
            // turn 45 degrees times the index, so level 2 puts the player at x = 20 facing 90
            // degrees.
            spawn->transform().set_position({10.0f * static_cast<float>(i), 0, 5});
            spawn->transform().set_local_euler_angles({0, 45.0f * static_cast<float>(i), 0});
            spawns.push_back(spawn);
        }
        // Away from all three spawn points, so an x still at -3 later proves that the player was
        // not moved.
        player->transform().set_position({-3, 0, -3});
    }
    LevelManager* level_manager(bool test_mode = false, int level_num = 0) {
        // Both lists, the player and the mode are filled in before end_batch() lets the component
        // start; the choice of level depends on all of them.
        scene.begin_batch();
        auto* lm = scene.create_object("LevelManager")->add_component<LevelManager>();
        lm->unlockPref = progress_key_name;
        lm->testMode = test_mode;
        lm->levelNum = level_num;
        for (nw::SceneObject* l : levels) lm->levels.emplace_back(l);
        for (nw::SceneObject* s : spawns) lm->playerSpawn.emplace_back(s);
        lm->playerObj = player;
        scene.end_batch();
        return lm;
    }
    // Looks at every level instead of stopping at the first active one, so a set-up that opens two
    // is caught: the first hit stores its index, a second turns it into -2, and further hits leave
    // it there.
    int active_level() const {
        int found = -1;
        for (size_t i = 0; i < levels.size(); ++i)
            if (levels[i]->active_self()) found = found == -1 ? static_cast<int>(i) : -2;
        return found;  // -1 none, -2 several
    }
};

TEST(LevelManager, PlaysTheStoredLevelOrTheSceneLevelInTestMode) {
    const struct {
        int stored;  // -1: never written
        bool test_mode;
        int scene_level;
        int played;
        const char* why;
    } cases[] = {
        {-1, false, 0, 0, "nothing stored: level 0 at spawn point 0"},
        {2, false, 0, 2, "the stored progress"},
        {2, true, 1, 1, "test mode plays the scene's level whatever the store holds"},
    };
    for (const auto& c : cases) {
        ModeRig rig;
        // The -1 row skips the write, so the manager meets a missing key and not a stored -1,
        // which is out of range and has its own test.
        if (c.stored >= 0) rig.engine.store().set_int(progress_key_name, c.stored);
        LevelManager* lm = rig.level_manager(c.test_mode, c.scene_level);
        rig.frames(1);
        // Outside test mode levelNum is an output as well: the row with scene level 0 and 2 stored
        // ends with 2 in the field.
        EXPECT_EQ(lm->levelNum, c.played) << c.why;
        EXPECT_EQ(rig.active_level(), c.played) << c.why;
        const nw::Vec3 at = rig.player->transform().position();
        EXPECT_FLOAT_EQ(at.x, 10.0f * static_cast<float>(c.played)) << c.why;
        EXPECT_FLOAT_EQ(at.z, 5) << c.why;
        EXPECT_NEAR(rig.player->transform().local_euler_angles().y, 45.0f * static_cast<float>(c.played), 1e-3)
            << c.why;
        // Catches a set-up that writes its default back: after the first row the key must still be
        // missing.
        EXPECT_EQ(rig.engine.store().has_key(progress_key_name), c.stored >= 0) << "the set-up writes nothing";
    }
}

TEST(LevelManager, ALevelOutsideTheSceneStopsTheSetUpBeforeAnythingMoves) {
    // With three levels, 3 is the first index past the end, 7 lies well beyond it and -1 is below
    // the start. Here -1 really is stored.
    const int out_of_range[] = {3, 7, -1};
    for (int stored : out_of_range) {
        ModeRig rig;
        rig.engine.store().set_int(progress_key_name, stored);
        rig.level_manager();
        rig.frames(1);
        EXPECT_EQ(rig.active_level(), -1) << stored;
        EXPECT_FLOAT_EQ(rig.player->transform().position().x, -3) << "the player is not moved: " << stored;
        // The message names the spawn list. Together with no active level and an unmoved player,
        // it shows that the index is checked before either list is used.
        EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "outside 'playerSpawn'"), 1) << stored;
    }
}

TEST(LevelManager, OpenLevelAndARepeatedSpawnActivateTheSameLevelAgain) {
    ModeRig rig;
    rig.engine.store().set_int(progress_key_name, 1);
    LevelManager* lm = rig.level_manager();
    // The first frame picks level 1 from the store; OpenLevel() and SpawnPlayer() below reuse that
    // choice, so they have to come after it.
    rig.frames(1);
    // Undone by hand so that OpenLevel() has something to restore. The player is moved off its
    // spawn point further down for the same reason, and x = 10 is the spawn of level 1.
    rig.levels[1]->set_active(false);
    lm->OpenLevel();
    EXPECT_EQ(rig.active_level(), 1);
    rig.player->transform().set_position({0, 0, 0});
    lm->SpawnPlayer();
    EXPECT_FLOAT_EQ(rig.player->transform().position().x, 10);
    EXPECT_EQ(rig.active_level(), 1);
}

// A goal volume at the origin; the rig's controller ends the level.
struct GoalRig : FlowRig {
    nw::SceneObject* goal = nullptr;
    explicit GoalRig(bool with_manager = true) {
        // Left out for the test in which the goal finds no controller to report to.
        if (with_manager) manager();
        goal = scene.create_object("Goal");
        // A trigger reports the colliders that enter it without blocking them, so a walker can
        // pass through the goal.
        goal->add_component<nw::BoxCollider>()->set_is_trigger(true);
        goal->add_component<leveltrigger>()->playerTag = "Player";
        frames(1);
    }
};

TEST(Leveltrigger, OnlyTheFirstColliderWithTheExactTagEndsTheLevel) {
    GoalRig rig;
    nw::SceneObject* enemy = nw::test::make_mover(rig.scene, "Ghoul", "Enemy");
    // Differs from the goal's tag only in its capital letter, so a comparison that ignored case
    // would end the level here.
    nw::SceneObject* lower = nw::test::make_mover(rig.scene, "Lower", "player");
    nw::test::walk_in(rig.engine, enemy);
    nw::test::walk_in(rig.engine, lower);
    EXPECT_TRUE(rig.goal->active_self()) << "other tags pass through";
    EXPECT_EQ(rig.stored("Currency"), 0);

    nw::SceneObject* first = nw::test::make_mover(rig.scene, "First", "Player");
    // Made before the first one walks in, so both exist when the goal fires. The second then finds
    // the goal switched off, and the currency stays at 1000 instead of reaching 2000.
    nw::SceneObject* second = nw::test::make_mover(rig.scene, "Second", "Player");
    nw::test::walk_in(rig.engine, first);
    EXPECT_FALSE(rig.goal->active_self());
    EXPECT_EQ(rig.stored("Currency"), 1000);
    EXPECT_TRUE(rig.complete_screen->active_self());
    nw::test::walk_in(rig.engine, second);
    EXPECT_EQ(rig.stored("Currency"), 1000) << "the goal fires once";
}

TEST(Leveltrigger, WithoutAFlowControllerTheGoalSaysSoAndStays) {
    GoalRig rig(false);
    nw::SceneObject* walker = nw::test::make_mover(rig.scene, "Walker", "Player");
    nw::test::walk_in(rig.engine, walker);
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "no GameManager"), 1);
    // The goal switches itself off only after a level end that went through; here it stays on.
    EXPECT_TRUE(rig.goal->active_self());
}

// Content with a player bank of two avatar prefabs.
struct BankContent {
    nw::test::TempDir dir;
    // Writes a small content folder: a build file with no scenes, the bank, and one prefab file
    // per avatar. The bank refers to avatars by prefab name, so "nurse" and "warden" must agree
    // between the bank, the file names and the prefab fields.
    BankContent(const std::string& bank = R"({ "type": "PlayerBank", "players": [
            { "playerObject": "nurse" }, { "playerObject": "warden", "price": 900 } ] })") {
        std::filesystem::create_directories(dir / "resources");
        std::filesystem::create_directories(dir / "prefabs");
        // Each temporary stream closes at the end of its statement, so the files are complete on
        // disk before an engine reads them.
        std::ofstream(dir / "build.json") << R"({"scenes": []})";
        std::ofstream(dir / "resources" / "PlayerBank.json") << bank;
        for (const char* name : {"nurse", "warden"})
            std::ofstream(dir / "prefabs" / (std::string(name) + ".json"))
                << R"({ "prefab": ")" << name << R"(", "objects": [ { "id": "root", "name": ")" << name
                << R"(", "tag": "Player" } ] })";
    }
};

// The member order matters, because C++ builds members as declared: the files exist before the
// engine is configured with their folder, and the scene reference is bound from a finished engine.
// Destruction runs in reverse, so the engine is gone before the temporary folder. Placing the
// engine above the content would hand it a folder that is not built yet.
struct MissionRig {
    BankContent content;
    nw::CaptureSink capture;
    nw::Engine engine;
    nw::Scene& scene;
    nw::SceneObject* spawn;
    MissionRig() : engine(config(content)), scene(engine.reset_scene("GamePlayForest")) {
        spawn = scene.create_object("Spawn");
        spawn->transform().set_position({4, 1, 2});
        spawn->transform().set_local_euler_angles({0, 90, 0});
    }
    // Static because it runs in the initialiser list, before the rig is complete; it uses only the
    // content passed in.
    static nw::EngineConfig config(const BankContent& c) {
        nw::EngineConfig cfg;
        cfg.content_dir = c.dir.path();
        return cfg;
    }
    // Only adds and wires the manager. The avatar appears in the frame the test runs next, so a
    // stored choice has to be written before that frame.
    MissionManager* mission() {
        auto* mm = scene.create_object("Mission")->add_component<MissionManager>();
        mm->spawnLocation = spawn;
        return mm;
    }
};

TEST(MissionManager, CreatesTheChosenAvatarAtTheSpawnLocation) {
    const struct {
        int stored;  // -1: never written
        const char* created;
    } cases[] = {{-1, "nurse"}, {1, "warden"}};
    for (const auto& c : cases) {
        MissionRig rig;
        if (c.stored >= 0) rig.engine.store().set_int("SelectedPlayerCarIndex", c.stored);
        MissionManager* mm = rig.mission();
        rig.engine.run_frame(1.0 / 60);
        // Stops the test on failure, because the lines below dereference the player.
        ASSERT_TRUE(mm->player) << c.created;
        EXPECT_EQ(mm->player->name(), c.created);
        EXPECT_FLOAT_EQ(mm->player->transform().position().x, 4);
        EXPECT_NEAR(mm->player->transform().local_euler_angles().y, 90, 1e-3);
        EXPECT_EQ(rig.capture.count(nw::LogLevel::Error), 0)
            << ::testing::PrintToString(rig.capture.texts(nw::LogLevel::Error));
    }
}

TEST(MissionManager, AnAvatarOutsideTheBankCreatesNoPlayer) {
    MissionRig rig;
    // The bank has two records, so 2 is the first index past its end.
    rig.engine.store().set_int("SelectedPlayerCarIndex", 2);
    MissionManager* mm = rig.mission();
    rig.engine.run_frame(1.0 / 60);
    EXPECT_FALSE(mm->player);
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "no avatar record 2"), 1);
    // Both prefabs carry the Player tag, so this search would find an avatar of either kind that
    // was created but not kept in the manager's field.
    EXPECT_EQ(rig.scene.find_with_tag("Player"), nullptr);
}

TEST(MissionManager, CrashSceneAndPlaySwitchTheirObjects) {
    MissionRig rig;
    MissionManager* mm = rig.mission();
    rig.engine.run_frame(1.0 / 60);
    // These three are assigned after the first frame; the manager needs them only once the two
    // switching calls are made.
    mm->crashAnimation = rig.scene.create_object("Crash");
    mm->crashedHeli = rig.scene.create_object("Heli");
    mm->firstAidBox = rig.scene.create_object("Box");
    // The crash scene and play are exact opposites: here the animation goes on and the player,
    // helicopter and box go off, and the next call reverses all four.
    mm->OnLevel_1_CrahAnim();
    EXPECT_TRUE(mm->crashAnimation->active_self());
    EXPECT_FALSE(mm->player->active_self());
    EXPECT_FALSE(mm->crashedHeli->active_self());
    EXPECT_FALSE(mm->firstAidBox->active_self());
    mm->OnLevel_1_GamePlay();
    EXPECT_FALSE(mm->crashAnimation->active_self());
    EXPECT_TRUE(mm->player->active_self());
    EXPECT_TRUE(mm->crashedHeli->active_self());
    EXPECT_TRUE(mm->firstAidBox->active_self());
}

TEST(SpawnPlayer, SpawnsCopiesWithTheCameraAndDestroysOnlyTheLast) {
    FlowRig rig;
    nw::SceneObject* templ = rig.scene.create_object("Avatar");
    nw::SceneObject* cam = rig.scene.create_object("Cam");
    cam->set_active(false);
    nw::SceneObject* at = rig.scene.create_object("At");
    at->transform().set_position({2, 0, 8});
    at->transform().set_local_euler_angles({0, 30, 0});
    auto* sp = rig.scene.create_object("Spawner")->add_component<SpawnPlayer>();
    sp->player = templ;
    sp->playerCam = cam;
    sp->spawnLocation = at;

    sp->SpawnPlayerpoint();
    // Kept as a plain pointer because the next spawn puts its own copy in playerObject, and the
    // first one is then out of the spawner's reach.
    nw::SceneObject* first = sp->playerObject.get();
    sp->SpawnPlayerpoint();
    nw::SceneObject* second = sp->playerObject.get();
    ASSERT_NE(first, second);
    EXPECT_TRUE(cam->active_self());
    // The camera is one object moved along with each spawn, not copied, so it must match the spawn
    // point just as both avatars do.
    for (nw::SceneObject* o : {first, second, cam}) {
        EXPECT_FLOAT_EQ(o->transform().position().z, 8);
        EXPECT_NEAR(o->transform().local_euler_angles().y, 30, 1e-3);
    }
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Info, "Done"), 2);

    // Acts on the copy in playerObject, the second one, and switches the shared camera off. The
    // first avatar stays in the scene.
    sp->DestroyPlayer();
    EXPECT_TRUE(second->destroyed());
    EXPECT_FALSE(first->destroyed());
    EXPECT_FALSE(cam->active_self());
}

}  // namespace
