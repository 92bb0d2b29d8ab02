// The first-person player: hit points clamp at 0 and at the maximum; death calls the game's
// hook and the OnDied list once, one second of game time later; scene data can damage it and
// listen for its death; it tags its object and checks the hit points it was given.

#include <gtest/gtest.h>

#include <climits>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/fpkit/first_person_player.h"
#include "platform/fpkit/weapon.h"
#include "platform/scenes/scene_loader.h"
#include "platform/services/ticker.h"
#include "support/probe.h"

namespace nw::test {
namespace {

// Builds one player whose hook and OnDied listener count their calls, so a test can run time
// forward and read how often each was reached. The engine is declared before the scene because the
// scene's initializer uses it.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        player = scene.create_object(std::string(FirstPersonPlayer::object_name))->add_component<FirstPersonPlayer>();
        player->on_died_hook = [this] { ++hook_calls; };
        player->OnDied.add_listener([this] {
            // The listener has not counted itself yet at this point: on the one death the hook has
            // made its count 1 and the list's is still 0, so 1 == 0 + 1 holds. Run the other way
            // round, it would compare 0 with 1.
            EXPECT_EQ(hook_calls, list_calls + 1) << "the hook runs before the list";
            ++list_calls;
        });
    }
    Engine engine;
    Scene& scene = engine.reset_scene("Ward");
    FirstPersonPlayer* player = nullptr;
    int hook_calls = 0;
    int list_calls = 0;
};

// Every case gets a new engine and player, since a player that has died stays dead and would spoil
// the next case. 100 - INT_MAX still fits an int, but it is far below zero and has to end as 0.
TEST_F(PlayerTest, DamageNeverTakesHitPointsBelowZero) {
    struct Case {
        int damage;
        int left;
        bool dead;
    };
    // From 100: a hit, nothing, exactly enough, more than enough, the largest int.
    for (const Case& c : {Case{30, 70, false}, Case{0, 100, false}, Case{100, 0, true}, Case{250, 0, true},
                          Case{INT_MAX, 0, true}}) {
        SCOPED_TRACE(c.damage);
        Engine e;
        auto* p = e.reset_scene("Ward").create_object("FPSPlayer")->add_component<FirstPersonPlayer>();
        p->apply_damage(c.damage);
        EXPECT_EQ(p->hit_points, c.left);
        EXPECT_EQ(p->is_dead(), c.dead);
    }
}

// One player serves all cases because its hit points are set anew each time, and to a value above
// 0, as a dead player does not heal. 50 + 80 would be 130 and stops at the maximum of 100.
TEST_F(PlayerTest, HealingNeverGoesAboveTheMaximum) {
    struct Case {
        int start;
        int heal;
        int result;
    };
    // Inside the range, up to the top exactly, past it, and a heal that would wrap an int.
    for (const Case& c : {Case{50, 20, 70}, Case{50, 50, 100}, Case{50, 80, 100}, Case{99, INT_MAX, 100}}) {
        SCOPED_TRACE(c.heal);
        player->hit_points = c.start;
        player->heal(c.heal);
        EXPECT_EQ(player->hit_points, c.result);
    }
}

// The arguments to run_seconds are real seconds. At scale 0.5, 1.9 real seconds are 0.95 of game
// time and 2.1 are 1.05; at scale 2, 0.45 and 0.55 give 0.9 and 1.1. The gaps around the full
// second leave room for time moving in whole frames.
TEST_F(PlayerTest, TheDiedHookComesOneSecondOfGameTimeLater) {
    // Real seconds just before and just after one second of game time, at each time scale.
    struct Case {
        float time_scale;
        double before, after;
    };
    for (const Case& c : {Case{1, 0.95, 1.05}, Case{0.5f, 1.9, 2.1}, Case{2, 0.45, 0.55}}) {
        SCOPED_TRACE(c.time_scale);
        Engine e;
        e.clock().set_time_scale(c.time_scale);
        auto* p = e.reset_scene("Ward").create_object("FPSPlayer")->add_component<FirstPersonPlayer>();
        int calls = 0;
        p->on_died_hook = [&] { ++calls; };
        // Some game time passes before the hit, so a delay counted from the start of the scene
        // instead of from the death would come too early.
        e.run_frames(3);
        p->apply_damage(100);
        EXPECT_TRUE(p->is_dead()) << "dead at once";
        e.run_seconds(c.before);
        EXPECT_EQ(calls, 0) << "not before a second of game time";
        // Runs just the remainder, so the total since the hit is c.after; at scale 1 that is 0.1 s
        // more.
        e.run_seconds(c.after - c.before);
        EXPECT_EQ(calls, 1);
    }
}

// No frame runs between the hit and the freeze, so the whole second is still to come after the
// thaw: 0.95 s is short of it, and 0.1 s more makes 1.05.
TEST_F(PlayerTest, AFrozenGameHoldsTheHook) {
    player->apply_damage(100);
    engine.freeze();
    engine.run_seconds(3);
    EXPECT_EQ(hook_calls, 0) << "no game time passes while frozen";
    engine.thaw();
    engine.run_seconds(0.95);
    EXPECT_EQ(hook_calls, 0);
    engine.run_seconds(0.1);
    EXPECT_EQ(hook_calls, 1);
    EXPECT_EQ(list_calls, 1);
}

// The second hit lands halfway through the delay and must neither start another one nor add a
// call. At 1.5 s after the first hit the hook has run once.
TEST_F(PlayerTest, ASecondDeathCallsNothingMore) {
    player->apply_damage(100);
    engine.run_seconds(0.5);
    player->apply_damage(10);  // hit again while dying
    engine.run_seconds(1);
    ASSERT_EQ(hook_calls, 1);
    player->heal(50);
    EXPECT_EQ(player->hit_points, 0) << "dead for good";
    player->apply_damage(100);
    // Three seconds is well past the one-second delay, so a second death started by the heal or
    // the last hit would show up here as another call.
    engine.run_seconds(3);
    EXPECT_EQ(hook_calls, 1);
    EXPECT_EQ(list_calls, 1);
}

TEST_F(PlayerTest, DeathIsReportedWhileTheObjectIsInactiveButNotOnceItIsDestroyed) {
    player->apply_damage(100);
    player->object().set_active(false);
    engine.run_seconds(1.05);
    EXPECT_EQ(hook_calls, 1) << "a hidden player still ends the level";

    Engine e;
    auto* doomed = e.reset_scene("Ward").create_object("FPSPlayer")->add_component<FirstPersonPlayer>();
    int calls = 0;
    doomed->on_died_hook = [&] { ++calls; };
    doomed->apply_damage(100);
    // Destroyed while the call is still pending; the two seconds that follow would be enough for
    // it to arrive.
    e.scene().destroy(doomed->object());
    e.run_seconds(2);
    EXPECT_EQ(calls, 0) << "the call ends with its component";
}

TEST_F(PlayerTest, AHookThatFailsIsReportedAndTheListStillRuns) {
    CaptureSink capture;
    // This replaces the hook from SetUp, so it has to count the call itself before throwing;
    // otherwise the listener's order check would compare 0 with 1.
    player->on_died_hook = [this] {
        ++hook_calls;
        throw std::runtime_error("no flow controller");
    };
    player->apply_damage(100);
    // A throw that is not an unset reference is a bug: loud with checks on (see assert.h).
    if (nw::checks_on) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The statement runs in a child process, which is the one that dies. In this process no
        // time has passed and no hook has run, so the checks below do not apply and the test
        // returns.
        EXPECT_DEATH(engine.run_seconds(1.05), "threw: no flow controller");
        return;
    }
    engine.run_seconds(1.05);
    EXPECT_EQ(list_calls, 1);
    EXPECT_EQ(capture.count(LogLevel::Error, "no flow controller"), 1);
}

// If both amounts were let through, 60 + 5 - 5 would be 60 again, so the hit points alone prove
// little. The error counts show that each call was refused, with a message naming scene, object
// and component.
TEST_F(PlayerTest, NegativeAmountsAreRefused) {
    CaptureSink capture;
    player->hit_points = 60;
    player->apply_damage(-5);
    player->heal(-5);
    EXPECT_EQ(player->hit_points, 60);
    EXPECT_EQ(capture.count(LogLevel::Error), 2);
    EXPECT_EQ(capture.count(LogLevel::Error, "Scene 'Ward', object 'FPSPlayer', FirstPersonPlayer: ApplyDamage(-5) is negative"), 1);
    EXPECT_EQ(capture.count(LogLevel::Error, "Scene 'Ward', object 'FPSPlayer', FirstPersonPlayer: Heal(-5) is negative"), 1);
}

TEST(PlayerSceneData, ScenesDamageThePlayerAndListenForItsDeath) {
    type_of<FirstPersonPlayer>();
    type_of<Ticker>();
    type_of<Probe>();
    trace().clear();
    CaptureSink capture;
    Engine engine;
    Scene& scene = engine.reset_scene("Ward");
    // Two hits of 60, half a second apart: the second kills, at 1 s; the list fires at 2 s.
    int problems = load_scene_json(scene, R"({ "objects": [
        { "id": "FPSPlayer", "components": [ { "type": "FirstPersonPlayer",
            "OnDied": [ { "target": "flow#Probe", "op": "Ping" } ] } ] },
        { "id": "flow", "components": [ { "type": "Probe" } ] },
        { "id": "hazard", "components": [ { "type": "Ticker", "interval": 0.5, "count": 2,
            "OnTick": [ { "target": "FPSPlayer#FirstPersonPlayer", "op": "ApplyDamage", "arg": 60 } ] } ] } ] })",
                                   "Ward.json", {});
    // Stops here on a bad load, because the lines below use the found player without checking for
    // null.
    ASSERT_EQ(problems, 0) << ::testing::PrintToString(capture.texts(LogLevel::Error));
    auto* player = scene.find("FPSPlayer")->get_component<FirstPersonPlayer>();
    EXPECT_EQ(scene.find_with_tag("Player"), &player->object()) << "the component tags its object";

    // 0.75 s lies between the hits at 0.5 s and 1 s, so one has landed: 100 - 60 = 40.
    engine.run_seconds(0.75);
    EXPECT_EQ(player->hit_points, 40);
    engine.run_seconds(0.5);
    EXPECT_TRUE(player->is_dead());
    // The total is now 1.85 s, still short of the list's turn at 2 s; the next step brings it to
    // 2.15 s.
    engine.run_seconds(0.6);
    EXPECT_EQ(std::count(trace().begin(), trace().end(), "flow.Ping"), 0);
    engine.run_seconds(0.3);
    EXPECT_EQ(std::count(trace().begin(), trace().end(), "flow.Ping"), 1);
}

TEST(PlayerObject, TagsAnUntaggedObjectAndAsksForItsName) {
    struct Case {
        const char* name;
        const char* tag;       // given in the scene; "" for none
        const char* expected;  // after creation
        int warnings;          // a player object under another name is named in one warning
    };
    for (const Case& c : {Case{"FPSPlayer", "", "Player", 0}, Case{"FPSPlayer", "Hero", "Hero", 0},
                          Case{"Avatar", "", "Player", 1}}) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.tag);
        CaptureSink capture;
        Engine engine;
        SceneObject* o = engine.reset_scene("Ward").create_object(c.name);
        // The tag must be set before the component is added, since the component looks at it on
        // creation: an empty tag becomes "Player", while "Hero" is kept.
        o->set_tag(c.tag);
        o->add_component<FirstPersonPlayer>();
        EXPECT_EQ(o->tag(), c.expected);
        // The Avatar object has both the component and the "Player" tag and is still not taken for
        // the player object; the name decides.
        EXPECT_EQ(FirstPersonPlayer::is_player_object(*o), c.warnings == 0);
        EXPECT_EQ(capture.count(LogLevel::Warning, "the player object should be named 'FPSPlayer'"), c.warnings);
    }
}

// Values out of range are replaced and reported, and the level still loads. In the third case 0
// hit points are in range whether the maximum is 0 or 100, so the bad maximum is the sole error.
// The last case shows that a valid smaller maximum is accepted as given.
TEST(PlayerObject, HitPointsFromSceneDataAreChecked) {
    type_of<FirstPersonPlayer>();
    struct Case {
        const char* fields;
        int hit_points, max_hit_points;
        const char* error;
    };
    const Case cases[] = {
        {R"("hit_points": 150)", 100, 100, "hit_points 150 is outside 0 to 100; using 100"},
        {R"("hit_points": -3)", 0, 100, "hit_points -3 is outside 0 to 100; using 0"},
        {R"("max_hit_points": 0, "hit_points": 0)", 0, 100, "max_hit_points 0 is not positive; using 100"},
        {R"("max_hit_points": 40, "hit_points": 40)", 40, 40, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        CaptureSink capture;
        Engine engine;
        Scene& scene = engine.reset_scene("Ward");
        // In the format string doubled braces stand for literal ones, so the single {} is where
        // the case's fields go in, after the component's type.
        load_scene_json(scene,
                        fmt::format(R"({{ "objects": [ {{ "id": "FPSPlayer", "components": [
                            {{ "type": "FirstPersonPlayer", {} }} ] }} ] }})",
                                    c.fields),
                        "Ward.json", {});
        auto* p = scene.find("FPSPlayer")->get_component<FirstPersonPlayer>();
        EXPECT_EQ(p->hit_points, c.hit_points);
        EXPECT_EQ(p->max_hit_points, c.max_hit_points);
        // The total is checked as well as the text, so one bad value must not set off a second
        // complaint.
        EXPECT_EQ(capture.count(LogLevel::Error), c.error ? 1 : 0);
        if (c.error) {
            EXPECT_EQ(capture.count(LogLevel::Error, c.error), 1);
        }
    }
}

}  // namespace
}  // namespace nw::test
