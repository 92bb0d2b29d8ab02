// The level timer: its "00:00" texts, the reset to the level's time after one second, the game
// over about 101 seconds after the start (the screen one real second later), standing still
// while the flow controller's pause is on, redrawing the same value while frozen, and the
// missing flow controller.

#include <gtest/gtest.h>

#include <string>

#include "game_flow/game_manager.h"
#include "game_flow/time_clock.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "shell_rig.h"

namespace nw::game::test {
namespace {

struct TimerRig : ShellRig {
    nw::SceneObject* screen = object("game over");
    nw::Text* text = object("time")->add_component<nw::Text>();
    GameManager* flow = nullptr;
    TimeClock* timer = nullptr;

    explicit TimerRig(bool with_flow = true, float total = 100, float left = 100) : ShellRig("GamePlayHospital") {
        screen->set_active(false);
        scene->begin_batch();
        if (with_flow) {
            flow = object("flow")->add_component<GameManager>();
            flow->gameOver = nw::Ref<nw::SceneObject>(screen);
            flow->gameplayCanvas = nw::Ref<nw::Canvas>(object("hud")->add_component<nw::Canvas>());
        }
        timer = object("timer")->add_component<TimeClock>();
        timer->totalTime = total;
        timer->timeLeft = left;
        timer->timerText = nw::Ref<nw::Text>(text);
        scene->end_batch();
    }
};

TEST(TimeClock, ShowsTheRemainingSecondsInTheNumericPattern) {
    struct Case {
        float total;
        double after;  // seconds since the start
        const char* shown;
    };
    const Case cases[] = {
        {100, 1.5, "01:00"},   // reset to 100 at one second, then 0.5 s off: 99.5 rounds to 100
        {100, 26.2, "00:75"},  // 74.8 s left: not 01:15
        {60, 1.45, "00:60"},   // 59.55 s left rounds up to 60
        {100, 51.1, "00:50"},
    };
    for (const Case& c : cases) {
        TimerRig rig(true, c.total, c.total);
        rig.seconds(c.after);
        EXPECT_EQ(rig.text->text, c.shown) << "total " << c.total << " after " << c.after;
    }
}

TEST(TimeClock, ASceneValueOfTimeLeftShowsOnlyDuringTheFirstSecond) {
    TimerRig rig(true, 100, 30);
    rig.seconds(0.5);
    EXPECT_EQ(rig.text->text, "00:30");
    rig.seconds(0.6);
    EXPECT_EQ(rig.text->text, "01:00") << "set back to the level's time";
}

TEST(TimeClock, RunsOutAboutAHundredAndOneSecondsAfterTheStartThenShowsTheGameOverScreen) {
    TimerRig rig;
    rig.seconds(100.9);
    EXPECT_FALSE(rig.timer->once);
    rig.seconds(0.2);
    EXPECT_TRUE(rig.timer->once) << "the game over has started";
    EXPECT_EQ(rig.timer->timeLeft, 0.0f);
    EXPECT_FALSE(rig.screen->active_self()) << "the screen waits a real second";
    rig.seconds(1.0);
    EXPECT_TRUE(rig.screen->active_self());
    EXPECT_EQ(rig.engine.clock().time_scale(), 0.0f) << "the game over froze the game";
    EXPECT_EQ(rig.text->text, "00:00");
    rig.seconds(5);
    EXPECT_TRUE(rig.timer->once);
    EXPECT_EQ(rig.timer->timeLeft, 0.0f) << "it stays at zero and starts nothing more";
}

TEST(TimeClock, StandsStillWhileThePauseIsOnAndRedrawsTheSameValueWhileFrozen) {
    TimerRig rig;
    rig.seconds(10);
    const float left = rig.timer->timeLeft;
    rig.flow->paused = true;
    rig.text->text = "marked";
    rig.seconds(5);
    EXPECT_EQ(rig.timer->timeLeft, left);
    EXPECT_EQ(rig.text->text, "marked") << "paused: not redrawn";

    rig.flow->paused = false;
    rig.engine.freeze();
    rig.seconds(5);
    EXPECT_EQ(rig.timer->timeLeft, left);
    EXPECT_EQ(rig.text->text, "00:91") << "frozen: redrawn with the same value";
}

TEST(TimeClock, WithoutAFlowControllerItStandsStillWithOneError) {
    TimerRig rig(false);
    rig.seconds(3);
    EXPECT_EQ(rig.timer->timeLeft, 100.0f);
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "no GameManager"), 1);
}

}  // namespace
}  // namespace nw::game::test
