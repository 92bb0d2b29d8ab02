// The flow controller: who registers, the start sequence, the level-complete and game-over
// sequences with their real-time waits, the pause toggle, revive, the unlocks and the
// scene-bound operations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_flow/game_manager.h"
#include "game_flow/stored_progress.h"
#include "game_manager_rig.h"
#include "platform/core/event_list.h"
#include "platform/fpkit/first_person_player.h"
#include "platform/ui/text.h"

namespace {

using nw::game::GameManager;
using nw::game::test::FlowRig;
using nw::game::test::progress_key_name;

// The progress is stored before either controller exists, because currentLevel is checked before
// any frame has run: it is read while the controller is created.
TEST(GameManager, TheFirstControllerStaysAndBothReadTheProgress) {
    FlowRig rig;
    rig.engine.store().set_int(progress_key_name, 3);
    GameManager* first = rig.manager([](GameManager&) {}, "first");
    GameManager* second = rig.manager([](GameManager&) {}, "second");
    EXPECT_EQ(GameManager::Instance.get(), first);
    EXPECT_EQ(first->currentLevel, 3);
    EXPECT_EQ(second->currentLevel, 3) << "the second one still reads its progress";
    // The object is kept because the component behind `second` goes away in the next frame; after
    // that the pointer must not be used.
    nw::SceneObject* second_object = rig.scene.find("second");
    rig.frames(1);
    EXPECT_EQ(second_object->get_component<GameManager>(), nullptr) << "the second component is removed";
    EXPECT_NE(rig.scene.find("second"), nullptr) << "its object stays";
    EXPECT_EQ(GameManager::Instance.get(), first);
}

// The list runs twice in the start frame, first at time scale 0 and then at 1, so a listener on
// onStartEvnt must cope with being called twice.
TEST(GameManager, StartRunsTheStartListOnBothSidesOfTheThawAndMarksHelp) {
    FlowRig rig;
    rig.engine.freeze();  // as a frozen previous scene leaves it
    std::vector<float> scales_seen;
    GameManager* gm = rig.manager([&](GameManager& m) {
        m.onStartEvnt.add_listener([&] { scales_seen.push_back(rig.engine.clock().time_scale()); });
    });
    // Creating the controller does not write the key yet; the first frame does.
    EXPECT_FALSE(rig.engine.store().has_key("Help"));
    rig.frames(1);
    EXPECT_EQ(scales_seen, (std::vector<float>{0, 1}));
    EXPECT_TRUE(rig.thawed());
    EXPECT_EQ(rig.stored("Help"), 1);
    EXPECT_FALSE(gm->gameStarted);
    // At 60 frames a second this is 234 frames, and the next step adds 12, so the two checks fall
    // at about 3.9 s and 4.1 s, on either side of the 4 s wait.
    rig.real_seconds(3.9);
    EXPECT_FALSE(gm->gameStarted);
    rig.real_seconds(0.2);
    EXPECT_TRUE(gm->gameStarted) << "4 s of game time after the start";
}

TEST(GameManager, TheStartWaitStandsStillWhileFrozen) {
    FlowRig rig;
    GameManager* gm = rig.manager();
    rig.frames(1);
    rig.engine.freeze();
    // Six seconds is longer than the whole wait, so a wait counted in real time would have ended
    // here. Only one frame of game time has passed before the freeze, which is why nearly the full
    // 4 s are still due after the thaw.
    rig.real_seconds(6);
    EXPECT_FALSE(gm->gameStarted);
    rig.engine.thaw();
    rig.real_seconds(4.1);
    EXPECT_TRUE(gm->gameStarted);
}

// Each row is a completion from one stored progress. With 5 stored, the progress goes back to 0
// and ModeUnlock becomes 1, the number the rig sets as unlockPrefNextModeNumber. Every row is paid
// 1000, so 250 becomes 1250, even where the progress does not change.
TEST(GameManager, LevelCompletePaysAdvancesAndAsksForAnAdAfterTwoRealSeconds) {
    const struct {
        int progress;  // -1: never written
        int progress_after;
        int mode_unlock_after;  // -1: not written
        const char* why;
    } cases[] = {
        {-1, 1, -1, "first level of a fresh mode"},
        {4, 5, -1, "the sixth level is next, not the first"},
        {5, 0, 1, "the mode starts over and the next mode opens"},
        {6, 6, -1, "beyond the last level nothing changes"},
    };
    for (const auto& c : cases) {
        FlowRig rig;
        // The first row leaves the key out altogether, so it covers a store without progress and
        // not one holding 0.
        if (c.progress >= 0) rig.engine.store().set_int(progress_key_name, c.progress);
        rig.engine.store().set_int("Currency", 250);
        GameManager* gm = rig.manager();
        rig.frames(1);
        gm->OnLevelComplete();

        // No frame runs between the call and these checks: the freeze, the screens, the payment
        // and the stored values are all in place when OnLevelComplete returns. Only the
        // advertisement comes later.
        EXPECT_TRUE(rig.frozen()) << c.why;
        EXPECT_FALSE(rig.hud->enabled()) << c.why;
        EXPECT_TRUE(rig.complete_screen->active_self()) << c.why;
        EXPECT_EQ(rig.stored("Currency"), 1250) << c.why;
        // A missing key reads as 0 through stored(), so has_key tells "not written" (-1) from a
        // stored 0.
        EXPECT_EQ(rig.engine.store().has_key(progress_key_name) ? rig.stored(progress_key_name) : -1, c.progress_after)
            << c.why;
        EXPECT_EQ(rig.engine.store().has_key("ModeUnlock") ? rig.stored("ModeUnlock") : -1, c.mode_unlock_after)
            << c.why;

        rig.real_seconds(1.9);
        EXPECT_EQ(rig.interstitials_asked(), 0) << c.why;
        rig.real_seconds(0.2);
        EXPECT_EQ(rig.interstitials_asked(), 1) << "real time runs on while frozen: " << c.why;
    }
}

// From 0, the first call stores 1 and the second stores 1 again, since both add one to the level
// read at creation. From 4, the first call stores 5; the second finds that 5 in the store, puts
// the progress back to 0 and writes 1 to ModeUnlock. The payment is made both times: 2 x 1000 from
// an empty purse.
TEST(GameManager, TwoCompletionsInOneSceneReadWhatTheFirstStored) {
    const struct {
        int progress;
        int progress_after;
        int mode_unlock_after;
        const char* why;
    } cases[] = {
        {0, 1, 0, "both write the level read at the start + 1"},
        {4, 0, 1, "the second sees 5, starts the mode over and opens the next"},
    };
    for (const auto& c : cases) {
        FlowRig rig;
        rig.engine.store().set_int(progress_key_name, c.progress);
        GameManager* gm = rig.manager();
        rig.frames(1);
        gm->OnLevelComplete();
        // Three frames are far less than the two-second wait, so the second completion arrives
        // while the first one's advertisement is still pending.
        rig.frames(3);
        gm->OnLevelComplete();
        EXPECT_EQ(rig.stored(progress_key_name), c.progress_after) << c.why;
        EXPECT_EQ(rig.stored("ModeUnlock"), c.mode_unlock_after) << c.why;
        EXPECT_EQ(rig.stored("Currency"), 2000) << c.why;
    }
}

TEST(GameManager, TheNextModeWriteNeverLowersAnUnlock) {
    FlowRig rig;
    rig.engine.store().set_int(progress_key_name, 5);
    // Finishing the last level would write 1 here; the stored 2 is higher and must survive.
    rig.engine.store().set_int("ModeUnlock", 2);  // the graveyard is open; the hospital is replayed
    GameManager* gm = rig.manager();
    rig.frames(1);
    gm->OnLevelComplete();
    EXPECT_EQ(rig.stored(progress_key_name), 0);
    EXPECT_EQ(rig.stored("ModeUnlock"), 2);

    gm->OnForestUnlock();
    EXPECT_EQ(rig.stored("ModeUnlock"), 2);
    // Back at 0, the same call does write its 1, so the unchanged 2 above came from the comparison
    // and not from a call that does nothing.
    rig.engine.store().set_int("ModeUnlock", 0);
    gm->OnForestUnlock();
    EXPECT_EQ(rig.stored("ModeUnlock"), 1);
    gm->OnGraveyardUnlock();
    EXPECT_EQ(rig.stored("ModeUnlock"), 2);
}

TEST(GameManager, PausingTwiceReturnsToPlayWithOneInterstitial) {
    FlowRig rig;
    GameManager* gm = rig.manager();
    rig.frames(1);
    gm->OnPausedScrn();
    EXPECT_TRUE(gm->paused);
    EXPECT_TRUE(rig.frozen());
    // The pause asks for its advertisement within the call, without the two-second wait of the end
    // screens.
    EXPECT_EQ(rig.interstitials_asked(), 1);
    gm->OnPausedScrn();
    EXPECT_FALSE(gm->paused);
    EXPECT_TRUE(rig.thawed());
    EXPECT_EQ(rig.interstitials_asked(), 1) << "resuming shows no advertisement";
}

TEST(GameManager, GameOverWithNoDelayShowsItsScreenOnTheNextFrameThenWaitsTwoRealSeconds) {
    FlowRig rig;
    GameManager* gm = rig.manager();
    rig.frames(1);
    // OnGameOver gives back a routine that start_routine runs. Its first part runs at once, up to
    // the first wait, and a delay of 0 still waits for the next frame. That is why the HUD is gone
    // here while the screen and the freeze are not there yet.
    gm->start_routine(gm->OnGameOver(0));
    EXPECT_FALSE(rig.hud->enabled()) << "the HUD goes at once";
    EXPECT_FALSE(rig.over_screen->active_self()) << "the screen waits for the next frame";
    EXPECT_TRUE(rig.thawed());
    rig.frames(1);
    EXPECT_TRUE(rig.over_screen->active_self());
    EXPECT_TRUE(rig.frozen());
    // The two seconds count from the frame that showed the screen, not from the call.
    rig.real_seconds(1.9);
    EXPECT_EQ(rig.interstitials_asked(), 0);
    rig.real_seconds(0.2);
    EXPECT_EQ(rig.interstitials_asked(), 1);
}

// Both waits, one second before the screen and two more before the advertisement, run in real
// time. In game time they would never end under the pause.
TEST(GameManager, GameOverCompletesWhileTheGameIsFrozen) {
    FlowRig rig;
    GameManager* gm = rig.manager();
    rig.frames(1);
    gm->OnPausedScrn();  // frozen by the pause, one interstitial
    gm->OnLevelFail();   // OnGameOver(1)
    rig.real_seconds(0.9);
    EXPECT_FALSE(rig.over_screen->active_self());
    rig.real_seconds(0.2);
    EXPECT_TRUE(rig.over_screen->active_self()) << "one real second later";
    rig.real_seconds(2.1);
    // One request is from the pause and one from the game over.
    EXPECT_EQ(rig.interstitials_asked(), 2);
}

// The binding finds the method by its name and passes 0 as the delay. Invoking the list has to
// start the returned routine; if it only called the method, the screen would stay hidden.
TEST(GameManager, ABoundGameOverStartsItsRoutineOnTheController) {
    FlowRig rig;
    GameManager* gm = rig.manager();
    rig.frames(1);
    nw::EventList list;
    ASSERT_TRUE(list.add_binding(*gm, "OnGameOver", nw::ArgValue(0.0f)));
    list.invoke();
    rig.frames(1);
    EXPECT_TRUE(rig.over_screen->active_self());
}

TEST(GameManager, AnUnsetScreenStopsTheSequenceAtThatStep) {
    FlowRig rig;
    GameManager* gm = rig.manager([](GameManager& m) { m.gameOver = nullptr; });
    rig.frames(1);
    gm->OnLevelFail();
    // This passes the one-second delay of OnLevelFail, so the routine has reached the unset
    // screen.
    rig.real_seconds(1.2);
    EXPECT_FALSE(rig.hud->enabled()) << "the step before stays done";
    EXPECT_FALSE(rig.frozen()) << "the routine stopped before the freeze";
    EXPECT_GE(rig.capture.count(nw::LogLevel::Error, "gameOver"), 1) << "the error names the field";
    // Long enough for the two-second advertisement wait, had the routine gone on.
    rig.real_seconds(3);
    EXPECT_EQ(rig.interstitials_asked(), 0) << "a stopped routine does not resume";
}

TEST(GameManager, ReviveAndNextMissionBringThePlayBack) {
    FlowRig rig;
    GameManager* gm = rig.manager();
    rig.frames(1);
    gm->start_routine(gm->OnGameOver(0));
    rig.frames(2);
    // Set by hand so that the revive can be seen to clear it.
    gm->once = true;
    gm->PlayerRevive();
    EXPECT_FALSE(rig.over_screen->active_self());
    EXPECT_TRUE(rig.hud->enabled());
    EXPECT_TRUE(rig.thawed());
    EXPECT_FALSE(gm->once);

    // The completion freezes the game and hides the HUD again, so the checks below show that
    // OnNextMission undoes both, even though no scene gets loaded.
    gm->OnLevelComplete();
    gm->OnNextMission();  // the loading screen is not in this test's build: refused with a line
    EXPECT_TRUE(rig.thawed());
    EXPECT_TRUE(rig.hud->enabled());
    EXPECT_FALSE(rig.complete_screen->active_self());
    EXPECT_GE(rig.capture.count(nw::LogLevel::Error, "LoadingScreen"), 1);
}

TEST(GameManager, LateCallsCountGameTime) {
    FlowRig rig;
    rig.engine.store().set_int(progress_key_name, 2);
    GameManager* gm = rig.manager();
    rig.frames(1);
    gm->LateCallInterstital();
    gm->LateCallLevelCmplt(3.0f);
    rig.engine.freeze();
    // Four seconds is longer than either delay, so real-time delays would both have fired.
    rig.real_seconds(4);
    EXPECT_EQ(rig.interstitials_asked(), 0) << "frozen: both delayed calls wait";
    EXPECT_EQ(rig.stored(progress_key_name), 2);
    rig.engine.thaw();
    // After 2.1 s of game time only the 2 s call is due; the further second brings the total to
    // 3.1 s and passes the 3 s one.
    rig.real_seconds(2.1);
    EXPECT_EQ(rig.interstitials_asked(), 1) << "the delayed interstitial, 2 s of game time";
    EXPECT_EQ(rig.stored(progress_key_name), 2);
    rig.real_seconds(1.0);
    EXPECT_EQ(rig.stored(progress_key_name), 3) << "the delayed completion, 3 s of game time";
}

// Two waits follow each other: one second of game time from the death to OnLevelFail, then one
// second of real time to the screen. The checks fall at about 0.9 s, 1.1 s and 2.1 s after the
// death.
TEST(GameManager, AFirstPersonPlayersDeathEndsTheLevelOneGameSecondLater) {
    FlowRig rig;
    auto* fp = rig.scene.create_object("FPSPlayer")->add_component<nw::FirstPersonPlayer>();
    rig.manager();
    rig.frames(1);
    // Damage equal to the full hit points kills in one blow.
    fp->apply_damage(fp->hit_points);
    rig.real_seconds(0.9);
    EXPECT_TRUE(rig.hud->enabled()) << "the package waits a second of game time";
    rig.real_seconds(0.2);
    EXPECT_FALSE(rig.hud->enabled()) << "OnLevelFail started the game over";
    EXPECT_FALSE(rig.over_screen->active_self());
    rig.real_seconds(1.0);
    EXPECT_TRUE(rig.over_screen->active_self()) << "OnGameOver(1): one real second later";
}

TEST(GameManager, SceneBoundOperationsReachThePlayerAndTheMissionPanel) {
    FlowRig rig;
    nw::SceneObject* panel = rig.scene.create_object("Mission");
    panel->set_active(false);
    nw::SceneObject* label = rig.scene.create_object("Label", panel);
    auto* text = label->add_component<nw::Text>();
    // Only the panel is given to the controller; it reaches the text through the panel's child.
    GameManager* gm = rig.manager([&](GameManager& m) { m.missionStat = panel; });
    rig.frames(1);

    gm->OnMissionStBtn("Find the ward key");
    EXPECT_TRUE(panel->active_self());
    EXPECT_EQ(text->text, "Find the ward key");

    gm->PlayerDrag(7);
    EXPECT_FLOAT_EQ(rig.player->get_component<nw::RigidBody>()->drag, 7.0f);
    gm->OnPlayer(false);
    EXPECT_FALSE(rig.player->active_self());
    gm->OnPlayer(true);
    EXPECT_TRUE(rig.player->active_self());

    // The missing component is reported once in the log, and the call returns.
    gm->SetPlayerHealth(0.5f);  // no PlayerControls on this player
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "SetPlayerHealth needs PlayerControls"), 1);
}

}  // namespace
