// The HUD's pause panel: pausing lifts the canvas, shows the panel, freezes and asks for an
// interstitial each time; resuming hides it, lowers the canvas, thaws and shows no ad; main
// menu and restart need a flow controller.

#include <gtest/gtest.h>

#include "game_flow/game_manager.h"
#include "game_flow/game_play_canvas.h"
#include "platform/services/ads_package.h"
#include "platform/ui/canvas.h"
#include "shell_rig.h"

namespace nw::game::test {
namespace {

// Members are built in the order they are declared, after the base: hud must come before canvas
// and panel, which are made from it. The GamePlayCanvas is added last, in the constructor body,
// when the panel is already hidden.
struct HudRig : ShellRig {
    nw::SceneObject* hud = object("hud");
    nw::Canvas* canvas = hud->add_component<nw::Canvas>();
    nw::SceneObject* panel = object("pause panel", hud);
    GamePlayCanvas* gameplay = nullptr;

    HudRig() : ShellRig("GamePlayHospital") {
        panel->set_active(false);
        gameplay = hud->add_component<GamePlayCanvas>();
        gameplay->pausePanel = nw::Ref<nw::SceneObject>(panel);
        gameplay->myCanvas = nw::Ref<nw::Canvas>(canvas);
        // The advertisement must close by itself within the half second each check waits, because
        // the rig counts closings. value() throws if the policy does not parse.
        nw::AdsPackage::instance(engine).settings().policy = nw::AdsPolicy::parse("complete:0.1").value();
    }
    // Counts advertisements that have closed, not requests, so a test has to let time run after a
    // pause before it reads this.
    int interstitials() const { return capture.count(nw::LogLevel::Info, "interstitial from house closed"); }
};

TEST(GamePlayCanvas, EveryPauseFreezesAndAsksForAnInterstitialResumingThaws) {
    HudRig rig;
    // The second round shows that resuming leaves nothing behind that would keep the next pause
    // from working. The count adds up over the rounds, so it equals the round number.
    for (int round = 1; round <= 2; ++round) {
        rig.gameplay->OnPauseBtn();
        EXPECT_TRUE(rig.panel->active_self());
        EXPECT_EQ(rig.canvas->sorting_order, 100);
        EXPECT_EQ(rig.engine.clock().time_scale(), 0.0f);
        EXPECT_EQ(rig.engine.audio_volume(), 0.0f);
        EXPECT_TRUE(rig.engine.audio_paused());
        // The game is frozen here, yet the advertisement still runs to its close.
        rig.seconds(0.5);
        EXPECT_EQ(rig.interstitials(), round) << "each pause shows one";

        rig.gameplay->OnResumeScrn();
        EXPECT_FALSE(rig.panel->active_self());
        EXPECT_EQ(rig.canvas->sorting_order, 1);
        EXPECT_EQ(rig.engine.clock().time_scale(), 1.0f);
        EXPECT_EQ(rig.engine.audio_volume(), 1.0f);
        EXPECT_FALSE(rig.engine.audio_paused());
        rig.seconds(0.5);
        EXPECT_EQ(rig.interstitials(), round) << "resuming shows none";
    }
}

TEST(GamePlayCanvas, MissionStartTurnsSoundOnAndLeavesTimeAlone) {
    HudRig rig;
    // Freezing stops time and sound together, so the checks can tell which of the two MissionStart
    // brings back.
    rig.engine.freeze();
    rig.gameplay->MissionStart();
    EXPECT_EQ(rig.engine.audio_volume(), 1.0f);
    EXPECT_FALSE(rig.engine.audio_paused());
    EXPECT_EQ(rig.engine.clock().time_scale(), 0.0f);
}

// The rig creates no flow controller. Each of the two calls logs one error, and the scene is still
// the same a frame later.
TEST(GamePlayCanvas, MainMenuAndRestartWithoutAFlowControllerLoadNothing) {
    HudRig rig;
    rig.gameplay->OnMainMenu();
    rig.gameplay->OnRestart();
    rig.frames(1);
    EXPECT_EQ(rig.engine.active_scene_name(), "GamePlayHospital");
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "no GameManager"), 2);
}

}  // namespace
}  // namespace nw::game::test
