// Enemy chase: enemyfollow's bands (10 and 50 both chase), its isActive hold and the delayed
// FindPlayer; FollowTargetAI's "ABC" threshold and its distance before the first measurement;
// the animator relay; on a baked floor, so destinations are real navigation requests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actors/enemies/brach_anim_controller.h"
#include "actors/enemies/enemyfollow.h"
#include "actors/enemies/follow_target_ai.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/engine/register_types.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh_settings.h"
#include "platform/nav/nav_world.h"

namespace nw::game {
namespace {

// A 110 x 110 floor (top at y = 0), an enemy at the origin and a player `d` away along x.
struct ChaseRig {
    // Members are built in declaration order: the sink exists before the engine and outlives it,
    // and `scene` can be bound only once the engine is there.
    CaptureSink capture;
    Engine engine;
    Scene& scene = engine.reset_scene("Ward");
    SceneObject* enemy = nullptr;
    SceneObject* player = nullptr;
    Animator* animator = nullptr;
    NavAgent* agent = nullptr;

    // The floor is baked before the agent is added, so there is ground to plan on by the time a
    // chase component asks for a destination.
    explicit ChaseRig(float d) {
        register_platform_types();
        // A coarse bake: the tests need ground under the player, not the shape of walls.
        scene.create_object("nav")->add_component<NavMeshSettings>()->cell_size = 1;
        NavGeometry floor;
        // Centre height -0.5 and thickness 1 put the top at y = 0. In x and z the floor reaches
        // from -55 to 55, so players at 50 and 50.01 still stand on it, while the one moved to 80
        // does not.
        floor.add_box(Mat4::identity(), {0, -0.5f, 0}, {110, 1, 110});
        engine.service<NavWorld>()->bake(scene, floor);

        auto controller = std::make_unique<AnimatorController>();
        // The parameters that the three components write all start at 0, so get() reading 0 means
        // that nothing has been written or that 0 was written; the cases rely on this for "nothing
        // changes".
        controller->parameters = {{"RexAnim", 0}, {"dimeint", 0}, {"ABC", 0}, {"State", 0}, {"Idle", 0}};
        controller->states = {{"Idle", {}}};
        controller->prepare();
        AnimatorController* c = engine.assets().add("rex", std::move(controller));

        // Player, enemy and their settings go into one batch, so the animator has its controller
        // and the agent its speed of 0 before end_batch() closes it.
        scene.begin_batch();
        player = scene.create_object("Player");
        player->set_tag("Player");
        player->transform().set_position({d, 0, 0});
        enemy = scene.create_object("Rex");
        animator = enemy->add_component<Animator>();
        animator->controller = c;
        agent = enemy->add_component<NavAgent>();
        agent->speed = 0;  // it plans its way but keeps its distance while the test looks
        scene.end_batch();
    }
    int get(const char* parameter) const { return animator->get_integer(parameter); }
    // Both parts count: a destination alone does not show that a path was found. It compares with
    // where the player is now, so after the player moves it can turn false although the agent's
    // destination stayed the same. The 0.01 leaves room for rounding.
    bool headed_for_player() const {
        return agent->has_path && (agent->destination - player->transform().position()).length() < 0.01f;
    }
};

TEST(EnemyFollow, ChasesOnlyInsideTheBandOnceReleasedAndAwake) {
    struct Case {
        bool isActive;
        float d;
        int value;  // "RexAnim" and "dimeint" after one awake frame; 0 is the controller's default
        bool chases;
        const char* why;
    };
    // The distance picks the outcome once released: below 10 writes 2 without a new destination,
    // 10 to 50 inclusive writes 1 and chases, and above 50 writes nothing, so the 0 from the rig
    // stays. While isActive is true the distance does not matter.
    const Case cases[] = {
        {true, 5, 0, false, "held: nothing near"},
        {true, 30, 0, false, "held: nothing in the band"},
        {true, 50, 0, false, "held: nothing at the far edge"},
        {false, 9.99f, 2, false, "near: value 2, no new destination"},
        {false, 10, 1, true, "10 exactly is in the chase band"},
        {false, 30, 1, true, "inside the band"},
        {false, 50, 1, true, "50 exactly is in the chase band"},
        {false, 50.01f, 0, false, "just above 50: nothing changes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A rig per case restarts the wake-up delay and resets the parameters, so no case inherits
        // a value from the one before.
        ChaseRig rig(c.d);
        auto* follow = rig.enemy->add_component<enemyfollow>();
        follow->isActive = c.isActive;
        // 1.9 and then 0.15 more seconds bracket the 2-second wake-up: still asleep at 1.9, awake
        // at 2.05.
        rig.engine.run_seconds(1.9);
        EXPECT_FALSE(follow->startBool) << "it wakes after 2 seconds";
        EXPECT_EQ(rig.get("RexAnim"), 0);
        rig.engine.run_seconds(0.15);
        ASSERT_TRUE(follow->startBool);
        // One more full frame, so that an update is sure to have run with startBool already set
        // before the outputs are read.
        rig.engine.run_frames(1);
        EXPECT_EQ(rig.get("RexAnim"), c.value);
        EXPECT_EQ(rig.get("dimeint"), c.value);
        EXPECT_EQ(rig.headed_for_player(), c.chases);
        EXPECT_EQ(rig.capture.count(LogLevel::Error), 0);
    }
}

TEST(EnemyFollow, FarAwayItKeepsItsLastDestinationAndValues) {
    ChaseRig rig(30);
    auto* follow = rig.enemy->add_component<enemyfollow>();
    follow->isActive = false;
    // 2.2 seconds is past the wake-up, so the enemy is already chasing the player at 30 and has
    // written 1.
    rig.engine.run_seconds(2.2);
    ASSERT_TRUE(rig.headed_for_player());
    // A copy, because the later checks need the old destination after the player has moved and
    // headed_for_player() no longer fits.
    const Vec3 chased = rig.agent->destination;

    rig.player->transform().set_position({80, 0, 0});
    rig.engine.run_frames(3);
    EXPECT_EQ(rig.get("RexAnim"), 1) << "the far band freezes the outputs";
    // Exactly 0, without a tolerance: the destination must be untouched, not set again to
    // somewhere close.
    EXPECT_EQ((rig.agent->destination - chased).length(), 0);

    rig.player->transform().set_position({5, 0, 0});
    rig.engine.run_frames(1);
    EXPECT_EQ(rig.get("RexAnim"), 2);
    EXPECT_EQ((rig.agent->destination - chased).length(), 0) << "near: the destination stays";
}

TEST(FollowTargetAI, AbcComparesTheLastDistanceWithTheStoppingDistance) {
    struct Case {
        float stopping;
        float d;
        int abc;
        const char* why;
    };
    // The rule is 1 when the distance is at least the stopping distance, otherwise 0: 3 against 3
    // gives 1, 2.5 against 3 gives 0.
    const Case cases[] = {
        {0, 5, 1, "stopping distance 0: always 1"},
        {3, 3, 1, "exactly the stopping distance is 1"},
        {3, 2.5f, 0, "closer than the stopping distance is 0"},
        {3, 40, 1, "further is 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ChaseRig rig(c.d);
        auto* ai = rig.enemy->add_component<FollowTargetAI>();
        ai->stoppingDistance = c.stopping;
        // The first frame already copies the stopping distance to the agent, a second before
        // FindPlayer; the 1.05 seconds after it carry the test past that delay.
        rig.engine.run_frames(1);
        EXPECT_EQ(rig.agent->stopping_distance, c.stopping);
        rig.engine.run_seconds(1.05);
        ASSERT_TRUE(ai->player) << "FindPlayer ran after 1 second";
        EXPECT_FALSE(rig.agent->auto_braking);
        EXPECT_EQ(rig.capture.count(LogLevel::Info, "Anim Speed after: 1"), 1);
        // The player has been found, but the distance may not have been measured yet; this frame
        // gives the component an update with a player to measure.
        rig.engine.run_frames(1);
        // Exact equality works because both stand on the x axis and the agent's speed of 0 keeps
        // the enemy at the origin, so the distance is d itself.
        EXPECT_EQ(ai->measured_distance(), c.d);
        EXPECT_EQ(rig.get("ABC"), c.abc);
        EXPECT_TRUE(rig.headed_for_player());
    }
}

TEST(FollowTargetAI, BeforeFindPlayerItUsesTheInitialDistanceOf100) {
    struct Case {
        float stopping;
        int abc;
    };
    // The player is really 2 away. For stopping distance 100 a measured 2 would give 0, so the
    // expected 1 can come only from the initial 100; at 100.5 that same 100 is too short and gives
    // 0.
    for (const Case c : {Case{100, 1}, Case{100.5f, 0}, Case{0, 1}}) {
        SCOPED_TRACE(c.stopping);
        ChaseRig rig(2);
        auto* ai = rig.enemy->add_component<FollowTargetAI>();
        ai->stoppingDistance = c.stopping;
        rig.engine.run_seconds(0.5);
        EXPECT_EQ(ai->measured_distance(), 100);
        EXPECT_EQ(rig.get("ABC"), c.abc);
        EXPECT_FALSE(rig.agent->has_path) << "no destination before the player is found";
    }
}

TEST(FollowTargetAI, WhenThePlayerDisappearsItKeepsTheLastDistance) {
    ChaseRig rig(20);
    auto* ai = rig.enemy->add_component<FollowTargetAI>();
    // 20 is below 25, so ABC is 0. Had the distance gone back to 100 when the player vanished, ABC
    // would turn to 1.
    ai->stoppingDistance = 25;
    rig.engine.run_seconds(1.1);
    rig.engine.run_frames(1);
    ASSERT_EQ(rig.get("ABC"), 0);
    const float last = ai->measured_distance();
    // From here on rig.player must not be used, and so neither must headed_for_player(), which
    // reads it.
    rig.scene.destroy(*rig.player);
    rig.engine.run_frames(5);
    EXPECT_EQ(ai->measured_distance(), last);
    EXPECT_EQ(rig.get("ABC"), 0);
    EXPECT_EQ(rig.capture.count(LogLevel::Error), 0);
}

TEST(BrachAnimController, RelaysStateAndIdleAndRunsItsStartList) {
    ChaseRig rig(0);
    auto* relay = rig.enemy->add_component<BrachAnimController>();
    int started = 0;
    // Added before the first frame, so the start event cannot be missed; two frames then show that
    // it is raised once and not per frame.
    relay->OnStartEvent.add_listener([&] { ++started; });
    EXPECT_EQ(relay->myAnim, rig.animator) << "bound when created";
    rig.engine.run_frames(2);
    EXPECT_EQ(started, 1);
    // Different values for the two calls, so a relay that wrote the wrong parameter would show up.
    relay->OnSetStateForState(3);
    relay->OnSetStateIdle(7);
    EXPECT_EQ(rig.get("State"), 3);
    EXPECT_EQ(rig.get("Idle"), 7);
}

}  // namespace
}  // namespace nw::game
