// Player health: damage steps and their clamp, the blood splash (found by tag, flashed, held
// while low), the game over started once by PlayerControls and once by HealthManager, the bar
// thresholds, and the two bar-only components.

#include <gtest/gtest.h>

#include <cmath>

#include "actors/health_bar_handler.h"
#include "actors/health_manager.h"
#include "actors/player_controls.h"
#include "actors/player_healthbar.h"
#include "game_flow/game_manager_rig.h"
#include "platform/fpkit/first_person_player.h"
#include "platform/ui/image.h"

namespace {

using nw::game::GameManager;
using nw::game::HealthBarHandler;
using nw::game::HealthManager;
using nw::game::PlayerControls;
using nw::game::PlayerHealthbar;
using nw::game::test::FlowRig;

// The flow rig plus the HUD's blood splash and the player's health.
struct HealthRig : FlowRig {
    // Stays null when the rig is built without a splash; tests that pass false must not touch it.
    nw::Image* splash = nullptr;
    PlayerControls* controls = nullptr;
    GameManager* gm = nullptr;

    // The tagged splash has to exist before PlayerControls is added, because the component looks
    // it up by tag when it is enabled. The image starts switched off, so finding it on later means
    // that the component switched it on. The closing frame lets the components start before a test
    // changes the health.
    explicit HealthRig(bool with_splash = true) {
        if (with_splash) {
            nw::SceneObject* s = scene.create_object("Blood");
            s->set_tag("Bloodsplash");
            splash = s->add_component<nw::Image>();
            splash->set_enabled(false);
        }
        controls = player->add_component<PlayerControls>();
        gm = manager();
        frames(1);
    }
    // Calls the damage step directly with no frame in between, so neither game time nor the flash
    // timer moves while the steps are taken.
    void damage(int steps) {
        for (int i = 0; i < steps; ++i) controls->HealthDamage();
    }
};

TEST(PlayerControls, ADamageStepTakesRateTimesTheFixedStepWithinTheCapacity) {
    // A step takes rate * 0.02. For the healing row that is -0.2 a step: 0.5 goes to 0.7, 0.9 and
    // then the cap of 1, where the remaining steps leave it. For the last row a step is 20, far
    // more than 0.5, so the result is 0.
    const struct {
        float health;
        float rate;
        int steps;
        float expected;
        const char* why;
    } cases[] = {
        {1, 0.01f, 1, 0.9998f, "the defaults: 0.0002 a step"},
        {1, 0.01f, 50, 0.99f, "50 steps a second take 0.01 a second"},
        {0.5f, -10, 10, 1, "a negative rate heals, never above the capacity"},
        {0.5f, 1000, 1, 0, "a large rate stops at 0"},
    };
    for (const auto& c : cases) {
        HealthRig rig;
        rig.controls->currentHealth = c.health;
        rig.controls->healthDamageRate = c.rate;
        rig.damage(c.steps);
        // The tolerance covers the rounding that builds up over 50 float subtractions.
        EXPECT_NEAR(rig.controls->currentHealth, c.expected, 1e-5) << c.why;
        // Steps that change nothing because of the clamp are logged too, so the count equals the
        // number of calls.
        EXPECT_EQ(rig.capture.count(nw::LogLevel::Info, "Health Damage"), c.steps) << c.why;
    }
}

TEST(PlayerControls, AHitFlashesTheSplashForHalfASecondOfGameTime) {
    HealthRig rig;
    ASSERT_EQ(rig.controls->BloodSplash.get(), rig.splash) << "bound by its tag when enabled";
    rig.damage(1);
    EXPECT_TRUE(rig.splash->enabled());
    // 0.45 and then 0.55 seconds in total bracket the half second.
    rig.real_seconds(0.45);
    EXPECT_TRUE(rig.splash->enabled());
    rig.real_seconds(0.1);
    EXPECT_FALSE(rig.splash->enabled());
}

TEST(PlayerControls, LowHealthHoldsTheSplashOnEveryFrame) {
    const struct {
        float health;
        bool held;
    } cases[] = {
        {0.27f, false},   // exactly the threshold: not below it
        {0.2699f, true},  // any lower value
        {0.5f, false},
    };
    for (const auto& c : cases) {
        HealthRig rig;
        // Health is written directly, not through damage(), because a hit would flash the splash
        // and hide whether the low-health rule switched it on.
        rig.controls->currentHealth = c.health;
        rig.frames(1);
        EXPECT_EQ(rig.splash->enabled(), c.held) << c.health;
        // Blood() switches the splash off, so after the next frame it can be on only if the
        // low-health check has switched it on again.
        rig.controls->Blood();  // the flash ends ...
        rig.frames(1);
        EXPECT_EQ(rig.splash->enabled(), c.held) << "... and low health brings it back: " << c.health;
    }
}

TEST(PlayerControls, RunningOutStartsTheGameOverOnceEvenWhenHealedAgain) {
    HealthRig rig;
    // Half of one default step of 0.0002, so a single step is enough to run out and the clamp
    // makes the result exactly 0.
    rig.controls->currentHealth = 0.0001f;
    rig.damage(2);  // the first reaches 0, the second is a step at zero
    EXPECT_TRUE(rig.controls->game_over_started());
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Info, "Health Damage"), 2) << "steps at zero still log";
    // 0.9 and then 1.1 real seconds in total bracket the one-second delay of the screen.
    rig.real_seconds(0.9);
    EXPECT_FALSE(rig.over_screen->active_self()) << "the screen comes one real second later";
    rig.real_seconds(0.2);
    EXPECT_TRUE(rig.over_screen->active_self());

    // Reviving hides the first screen, and the health is then used up a second time. The component
    // remembers that it has started a game over and healing does not clear that, so the screen
    // stays hidden and the one interstitial belongs to the first sequence.
    rig.gm->PlayerRevive();
    rig.gm->SetPlayerHealth(0.0001f);  // reaches PlayerControls through the controller
    EXPECT_FLOAT_EQ(rig.controls->currentHealth, 0.0001f);
    rig.damage(1);
    // Much longer than the one-second delay, so a second sequence would have had time to show its
    // screen.
    rig.real_seconds(3.5);
    EXPECT_FALSE(rig.over_screen->active_self()) << "no second game over for this component";
    EXPECT_EQ(rig.interstitials_asked(), 1);
}

TEST(PlayerControls, WithoutABloodSplashHealthStillWorks) {
    // No object carries the tag, so the lookup reports one error naming it; after that, damage and
    // the game over must work with the reference empty.
    HealthRig rig(false);
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "Bloodsplash"), 1);
    rig.controls->currentHealth = 0.0001f;
    rig.damage(1);
    rig.frames(1);
    EXPECT_EQ(rig.controls->currentHealth, 0);
    EXPECT_TRUE(rig.controls->game_over_started());
}

TEST(PlayerControls, ItsOwnGameOverRoutineOnlyWritesAfterTwoRealSeconds) {
    HealthRig rig;
    // With game time frozen, a wait counted in game time would not end. The line that appears
    // between 1.9 and 2.1 real seconds shows that this wait uses real time.
    rig.engine.freeze();
    rig.controls->start_routine(rig.controls->OnGameOver(5));
    rig.real_seconds(1.9);
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Info, "Game Over"), 0);
    rig.real_seconds(0.2);
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Info, "Game Over"), 1);
    EXPECT_FALSE(rig.over_screen->active_self()) << "it is not the flow controller's sequence";
}

TEST(PlayerControls, NotificationsReachSubscribersUntilTheyUnsubscribe) {
    HealthRig rig;
    int heard = 0;
    // The list belongs to the class, not to one component, so the sender arrives as an argument
    // and a listener has to check whom the news is about. The returned id is what unsubscribe()
    // needs.
    auto id = PlayerControls::OnPlayerDied.subscribe(*rig.gm, [&](PlayerControls& who) {
        EXPECT_EQ(&who, rig.controls);
        ++heard;
    });
    PlayerControls::OnPlayerDied.raise(*rig.controls);
    PlayerControls::OnPlayerDied.unsubscribe(id);
    PlayerControls::OnPlayerDied.raise(*rig.controls);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error), 0);
}

TEST(HealthManager, BarColourAndSplashFollowTheThresholds) {
    // Two separate thresholds: the bar is red below 0.3 and white from 0.3 up; the splash is on
    // below 0.25 and off from 0.25 up. With useHealth the splash is not touched: in the last row
    // it stays on at 0.9, where the plain rule would switch it off.
    const struct {
        float health;
        bool use_health;
        nw::Color colour;
        bool splash;  // expected splash state (it starts on)
    } cases[] = {
        {0.3f, false, nw::Color::white(), false},   // exactly 0.3 is white
        {0.29f, false, nw::Color::red(), false},
        {0.25f, false, nw::Color::red(), false},    // exactly 0.25 turns the splash off
        {0.24f, false, nw::Color::red(), true},
        {0.24f, true, nw::Color::red(), true},      // useHealth: left as it was (on)
        {0.9f, true, nw::Color::white(), true},
    };
    for (const auto& c : cases) {
        HealthRig rig;
        rig.controls->currentHealth = c.health;
        // With a capacity of 1 the expected fill is the health itself, so one number serves for
        // both.
        rig.controls->totalHealthcapacity = 1;
        rig.controls->useHealth = c.use_health;
        // The manager's own splash image, so PlayerControls' low-health hold does not mix in.
        auto* own_splash = rig.scene.create_object("Splash2")->add_component<nw::Image>();
        auto* bar = rig.scene.create_object("Bar")->add_component<nw::Image>();
        auto* hm = rig.scene.create_object("Health")->add_component<HealthManager>();
        // The references are set after the component is added but before the next frame, which is
        // when the manager first reads them.
        hm->healthBar = bar;
        hm->bloodSplash = own_splash;
        hm->player = rig.player;
        rig.frames(1);
        EXPECT_FLOAT_EQ(bar->fill_amount, c.health) << c.health;
        EXPECT_EQ(bar->color, c.colour) << c.health;
        EXPECT_EQ(own_splash->enabled(), c.splash) << c.health << " useHealth " << c.use_health;
    }
}

TEST(HealthManager, ZeroHealthTakesTheGameOverPathOnceAndLeavesTheBar) {
    HealthRig rig;
    auto* bar = rig.scene.create_object("Bar")->add_component<nw::Image>();
    auto* hm = rig.scene.create_object("Health")->add_component<HealthManager>();
    hm->healthBar = bar;
    hm->player = rig.player;
    // One frame at 0.5 gives the bar a known fill. At zero the manager takes the game-over path
    // without writing the bar, so 0.5 must still be there afterwards.
    rig.controls->currentHealth = 0.5f;
    rig.frames(1);
    rig.controls->currentHealth = 0;  // set from outside: PlayerControls starts nothing
    // Several frames at zero check that the manager starts its sequence on the first of them and
    // not again on the following ones.
    rig.frames(3);
    EXPECT_FLOAT_EQ(bar->fill_amount, 0.5f);
    rig.real_seconds(3.2);
    EXPECT_TRUE(rig.over_screen->active_self());
    EXPECT_EQ(rig.interstitials_asked(), 1) << "one sequence for many frames at zero";
}

TEST(HealthManager, BothComponentsWatchingOnePlayerEachStartTheSequence) {
    HealthRig rig;
    auto* hm = rig.scene.create_object("Health")->add_component<HealthManager>();
    hm->healthBar = rig.scene.create_object("Bar")->add_component<nw::Image>();
    hm->player = rig.player;
    // Here the health runs out through damage(), so PlayerControls starts a sequence itself, and
    // the manager starts another when it sees zero. Each guards only against its own repeat, hence
    // two interstitials. Writing 0 directly, as the test above does, leaves only the manager's.
    rig.controls->currentHealth = 0.0001f;
    rig.damage(1);
    rig.real_seconds(3.5);
    EXPECT_EQ(rig.interstitials_asked(), 2);
}

TEST(HealthManager, DoesNothingWithoutItsBarOrPlayer) {
    HealthRig rig;
    auto* hm = rig.scene.create_object("Health")->add_component<HealthManager>();
    // The bar is left unset on purpose. Health is then written as 0 directly, so PlayerControls
    // starts nothing either, and a game over could come only from the manager.
    hm->player = rig.player;
    rig.controls->currentHealth = 0;
    rig.real_seconds(3.5);
    EXPECT_FALSE(rig.over_screen->active_self());
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error), 0);
}

TEST(HealthBars, TheHandlerFollowsTheFirstPlayerControlsAndSaysOnceWhenThereIsNone) {
    {
        // Each half has its own block, so the first engine and its log are gone before the second
        // is built.
        HealthRig rig;
        auto* bar_object = rig.scene.create_object("Bar");
        auto* bar = bar_object->add_component<nw::Image>();
        bar_object->add_component<HealthBarHandler>();
        rig.controls->currentHealth = 0.7f;
        rig.frames(1);
        EXPECT_FLOAT_EQ(bar->fill_amount, 0.7f);
        // A second value shows that the handler copies the health over again and does not just
        // read it once at the start.
        rig.controls->currentHealth = 0.4f;
        rig.frames(1);
        EXPECT_FLOAT_EQ(bar->fill_amount, 0.4f);
    }
    {
        // The plain flow rig, since HealthRig would add a PlayerControls. Five frames without one
        // must give a single error, not one per frame, and leave the fill at 0.8.
        FlowRig rig;
        auto* bar_object = rig.scene.create_object("Bar");
        bar_object->add_component<nw::Image>()->fill_amount = 0.8f;
        bar_object->add_component<HealthBarHandler>();
        rig.frames(5);
        EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "HealthBarHandler"), 1);
        EXPECT_FLOAT_EQ(bar_object->get_component<nw::Image>()->fill_amount, 0.8f);
    }
}

TEST(HealthBars, ThePlayerBarShowsHitPointsAsAPartOfTheStartingOnes) {
    // The divisor is the hit points at the start, not max_hit_points: 80 of 80 fills the bar
    // although the maximum is 100. A start of 0 would be 0 / 0, which is NaN in floating point, so
    // that case has to come out as an empty bar.
    const struct {
        int start;
        int now;
        float fill;
    } cases[] = {{100, 50, 0.5f}, {80, 80, 1}, {0, 0, 0}};  // 0 at the start: empty, not NaN
    for (const auto& c : cases) {
        FlowRig rig;
        auto* fp = rig.scene.create_object("FPSPlayer")->add_component<nw::FirstPersonPlayer>();
        fp->hit_points = c.start;
        fp->max_hit_points = 100;
        auto* bar = rig.scene.create_object("Bar")->add_component<nw::Image>();
        auto* hb = rig.scene.create_object("HB")->add_component<PlayerHealthbar>();
        hb->playerhealth = fp;
        hb->healthbar = bar;
        // This frame must run before the hit points change, because the component takes the
        // starting value from it; without it `now` would count as the start and the first case
        // would show 1 instead of 0.5.
        rig.frames(1);
        fp->hit_points = c.now;
        rig.frames(1);
        EXPECT_FLOAT_EQ(bar->fill_amount, c.fill) << c.start << " -> " << c.now;
        EXPECT_FALSE(std::isnan(bar->fill_amount));
    }
}

}  // namespace
