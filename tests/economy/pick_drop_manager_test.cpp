// Pick-up and drop-off stops: the area test in the parking area's own space (strict 0.1
// edges, height ignored), the heading test (strict margins), each stop firing once, the
// vehicle held and released, the level's end, and the two stored counters.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "economy/pick_drop_manager.h"
#include "game_flow/game_manager.h"
#include "game_flow/stored_progress.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/engine/register_types.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/canvas.h"

namespace nw::game {
namespace {

// A stop with its parking area at `area_at` ((10, 0, 5) unless a test needs the area's frame to
// add no rounding of its own), and a bus with a rigid body placed off it.
struct StopRig {
    CaptureSink capture;
    Engine engine;
    Scene& scene = engine.reset_scene("Route");
    SceneObject* area = nullptr;
    SceneObject* bus = nullptr;
    RigidBody* body = nullptr;
    PickDropManager* stop = nullptr;
    // The names of the raised events in the order they came, so a test can compare sequence and
    // number in one step.
    std::vector<std::string> events;

    explicit StopRig(float stop_heading = 0, Vec3 area_at = {10, 0, 5}) {
        register_platform_types();
        scene.begin_batch();
        area = scene.create_object("parking");
        area->transform().set_position(area_at);
        bus = scene.create_object("bus");
        // With the default area the bus starts 10 and 5 units away, far outside the 0.1 limits.
        // With the area at the origin it starts inside, which does no harm because the constructor
        // runs no frame.
        bus->transform().set_position({0, 0, 0});
        body = bus->add_component<RigidBody>();
        // Gravity would move the bus during the timed tests; without it the bus stays where park()
        // puts it.
        body->use_gravity = false;
        SceneObject* holder = scene.create_object("stop");
        // Set as a local angle because that is the angle the heading test compares the bus's yaw
        // with.
        holder->transform().set_local_euler_angles({0, stop_heading, 0});
        stop = holder->add_component<PickDropManager>();
        stop->otherObjTrigger = bus;
        stop->parkingTrigger = area;
        // Both events belong to the class and not to one stop, so the subscription is tied to an
        // object of this rig's scene. The handlers capture this, so the rig must not be copied or
        // moved.
        SceneObject* listener = scene.create_object("listener");
        PickDropManager::BusStopped.subscribe(*listener, [this] { events.push_back("BusStopped"); });
        PickDropManager::MoveBus.subscribe(*listener, [this] { events.push_back("MoveBus"); });
        scene.end_batch();
    }
    // Puts the bus at `local` in the area's space with yaw `heading`, then runs one frame.
    void park(Vec3 local, float heading) {
        // transform_point applies the area's position, rotation and scale, so the caller gives the
        // very numbers that the area test compares with 0.1.
        bus->transform().set_position(area->transform().transform_point(local));
        bus->transform().set_euler_angles({0, heading, 0});
        // Exactly one frame, hence one check by the stop: an accepted position gives one parked
        // line per call.
        engine.run_frames(1);
    }
    // The line is logged in each frame in which area and heading are both accepted, even after the
    // stop's flags are cleared. It therefore measures the position test alone, while events and
    // flags show whether the stop fired.
    int parked_lines() const { return capture.count(LogLevel::Info, "At Parked Rotation"); }
};

TEST(PickDropManager, TheAreaIsStrictlyWithinPointOneOfItsCentreAtAnyHeight) {
    struct Case {
        Vec3 local;
        bool inside;
        const char* why;
    };
    const Case cases[] = {
        {{0, 0, 0}, true, "the centre"},
        {{0.099f, 0, -0.099f}, true, "just inside both edges"},
        {{0.1f, 0, 0}, false, "0.1 off on x is outside"},
        {{-0.1f, 0, 0}, false, "-0.1 off on x is outside"},
        {{0, 0, 0.1f}, false, "0.1 off on z is outside"},
        {{0, 25, 0}, true, "height above the area does not matter"},
        {{0, -3, 0.05f}, true, "nor below it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // At the origin the area's space is the world's, so 0.1 reaches the test as 0.1 itself
        // (at (10, 0, 5), 5.1 in single precision comes back as 0.0999999).
        StopRig rig(0, {0, 0, 0});
        // The flag arms the stop, and firing clears it. Outside the area it must stay set, so that
        // the stop can still fire when the bus arrives later.
        rig.stop->ispick = true;
        rig.park(c.local, 0);
        EXPECT_EQ(rig.parked_lines(), c.inside ? 1 : 0);
        EXPECT_EQ(rig.stop->ispick, !c.inside);
    }
}

TEST(PickDropManager, TheAreaFollowsTheParkingAreasScaleAndRotation) {
    struct Case {
        Vec3 scale;
        float yaw;
        Vec3 world_offset;
        bool inside;
        const char* why;
    };
    // Scale divides the world distance: 0.19 / 2 = 0.095 is inside and 0.21 / 2 = 0.105 is not.
    // With the area turned by 90 and its z scaled by 10, 0.5 along world x is 0.05 local and
    // inside, while 0.5 along world z falls on the unscaled axis, stays 0.5 and is outside.
    const Case cases[] = {
        {{2, 1, 2}, 0, {0.19f, 0, 0}, true, "scaled 2: 0.19 world units are 0.095 local"},
        {{2, 1, 2}, 0, {0.21f, 0, 0}, false, "scaled 2: 0.21 world units are 0.105 local"},
        {{1, 1, 10}, 90, {0.5f, 0, 0}, true, "turned 90: world x is the area's long z axis"},
        {{1, 1, 10}, 90, {0, 0, 0.5f}, false, "turned 90: world z is the area's short x axis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StopRig rig;
        rig.area->transform().set_local_scale(c.scale);
        rig.area->transform().set_euler_angles({0, c.yaw, 0});
        rig.stop->ispick = true;
        // The offset is added in world space on purpose. park() takes local coordinates, so the
        // scale and rotation under test would cancel out.
        rig.bus->transform().set_position(rig.area->transform().position() + c.world_offset);
        rig.engine.run_frames(1);
        EXPECT_EQ(rig.parked_lines(), c.inside ? 1 : 0);
    }
}

TEST(PickDropManager, TheHeadingMustBeStrictlyWithinTheMargin) {
    // The stop faces 80; the margin is made exactly the difference the component will compute,
    // so "exactly at the margin" does not depend on rounding in the rotations.
    struct Case {
        float heading;
        float margin_shift;  // added to the exact difference
        bool accepted;
        const char* why;
    };
    // The first two rows leave the margin equal to the difference, so a strict comparison rejects
    // them. Adding 0.01 makes the same headings acceptable, which pins the edge on both sides of
    // 80.
    const Case cases[] = {
        {90, 0, false, "exactly the margin above"},
        {70, 0, false, "exactly the margin below"},
        {90, 0.01f, true, "just inside above"},
        {70, 0.01f, true, "just inside below"},
        {80, 0, true, "the stop's own heading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StopRig rig(80);
        // The heading is set here only to read the angle back after its conversion; park() sets
        // the same heading again below, so the component sees the same value.
        rig.bus->transform().set_euler_angles({0, c.heading, 0});
        const float h = rig.bus->transform().euler_angles().y;
        const float y = rig.stop->transform().local_euler_angles().y;
        // At the stop's own heading the difference is about 0, and a margin of 0 would reject even
        // a perfect match, so that row uses a fixed 10.
        rig.stop->rotaionMargin = c.heading == 80 ? 10 : std::fabs(h - y) + c.margin_shift;
        rig.stop->isdrop = true;
        rig.park({0, 0, 0}, c.heading);
        EXPECT_EQ(rig.parked_lines(), c.accepted ? 1 : 0);
        EXPECT_EQ(rig.capture.count(LogLevel::Info, "At Drop Pos"), c.accepted ? 1 : 0);
    }
}

TEST(PickDropManager, AStopWithBothFlagsFiresBothOnceHoldsTheBusAndReleasesItTwoSecondsLater) {
    StopRig rig;
    rig.stop->ispick = true;
    rig.stop->isdrop = true;
    rig.park({0, 0, 0}, 0);
    // Two flags fired but one BusStopped came: the pick-up raises it, and the drop-off shows
    // itself by its log line instead.
    EXPECT_EQ(rig.events, std::vector<std::string>{"BusStopped"});
    EXPECT_EQ(rig.capture.count(LogLevel::Info, "At Drop Pos"), 1);
    EXPECT_FALSE(rig.stop->ispick);
    EXPECT_FALSE(rig.stop->isdrop);
    // The vehicle is held through the drag of its rigid body, so drag tells held from released.
    EXPECT_EQ(rig.body->drag, PickDropManager::held_drag);

    // 1.9 and then 0.2 more seconds bracket the release at 2 seconds, with 0.1 to spare on either
    // side for the frame in which the bus was parked.
    rig.engine.run_seconds(1.9);
    EXPECT_EQ(rig.body->drag, PickDropManager::held_drag) << "held for 2 seconds";
    rig.engine.run_seconds(0.2);
    EXPECT_EQ(rig.body->drag, PickDropManager::released_drag);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"BusStopped", "MoveBus", "MoveBus"}))
        << "released once for the pick-up, once for the drop-off";
    // Comparing with the engine's total frame count works only because the rig runs no frame
    // before the first park(); an extra frame there would break the equality.
    EXPECT_EQ(rig.parked_lines(), static_cast<int>(rig.engine.clock().frame_count()))
        << "the bus still stands there: the line is written every frame";

    // Both flags are cleared by now, so standing in the area again adds no event to the three and
    // no second drop line.
    rig.park({0, 0, 0}, 0);
    EXPECT_EQ(rig.events.size(), 3u) << "a stop fires once";
    EXPECT_EQ(rig.capture.count(LogLevel::Info, "At Drop Pos"), 1);
}

TEST(PickDropManager, ADropOffThatEndsTheLevelStartsTheLevelCompleteTenSecondsLater) {
    StopRig rig;
    rig.scene.begin_batch();
    SceneObject* complete = rig.scene.create_object("LevelComplete");
    // Starts inactive, so its activation is the proof that the level-complete sequence ran.
    complete->set_active(false);
    auto* flow = rig.scene.create_object("GameManager")->add_component<GameManager>();
    flow->gameplayCanvas = rig.scene.create_object("HUD")->add_component<Canvas>();
    flow->gameComplete = complete;
    rig.scene.end_batch();
    rig.stop->isdrop = true;
    // Has an effect only together with isdrop here: the drop-off fires as usual and the level's
    // end follows from it.
    rig.stop->levelEndDrop = true;
    rig.park({0, 0, 0}, 0);
    // 9.9 seconds and then 0.2 more bracket the ten-second delay, as the two-second hold is
    // bracketed in the test above.
    rig.engine.run_seconds(9.9);
    EXPECT_FALSE(complete->active_self());
    rig.engine.run_seconds(0.2);
    EXPECT_TRUE(complete->active_self()) << "the flow controller's level-complete sequence ran";
    // The rig writes no cash, so a balance of exactly one payment also shows that the sequence
    // paid once.
    EXPECT_EQ(stored_progress::read(rig.engine.store(), progress_key::currency), GameManager::level_payment);
}

TEST(PickDropManager, WithoutAFlowControllerTheLevelEndIsOneLine) {
    StopRig rig;
    rig.stop->isdrop = true;
    rig.stop->levelEndDrop = true;
    rig.park({0, 0, 0}, 0);
    // Runs just past the ten-second delay, since the absent controller is noticed when the level
    // should complete and not when the bus parks.
    rig.engine.run_seconds(10.1);
    EXPECT_EQ(rig.capture.count(LogLevel::Error, "there is no GameManager to complete the level"), 1);
}

TEST(PickDropManager, AWatchedObjectWithoutARigidBodyIsOneLineAndTheStopGoesOn) {
    StopRig rig;
    rig.scene.destroy(*rig.body);
    // This frame runs with the flag still off, so the stop first fires when the body is already
    // gone. From here on rig.body points to a destroyed component and must not be used.
    rig.engine.run_frames(1);
    rig.stop->ispick = true;
    rig.park({0, 0, 0}, 0);
    // The event is still raised; the absent body costs only the holding of the bus, which is
    // reported by one error line.
    EXPECT_EQ(rig.events, std::vector<std::string>{"BusStopped"});
    EXPECT_EQ(rig.capture.count(LogLevel::Error, "has no RigidBody"), 1);
}

TEST(PickDropManager, CountersCountAcrossPlaysAndRaiseTheirFlagsAtTen) {
    struct Case {
        bool pick;
        int stored;  // the counter before the call
        int after;
        int flag;
        bool logs;
        const char* why;
    };
    // Both methods test the counter as stored before the call, so going from 9 to 10 sets no flag
    // and the call that finds 10 does. There they part: the pick-up still counts and logs, giving
    // 11, while the drop-off leaves 10 and logs nothing.
    const Case cases[] = {
        {true, 0, 1, 0, true, "the first pick-up"},
        {true, 9, 10, 0, true, "the 10th pick-up counts; the flag waits for the next"},
        {true, 10, 11, 1, true, "the 11th pick-up stores 11 and sets the flag"},
        {false, 0, 1, 0, true, "the first drop-off"},
        {false, 9, 10, 0, true, "the 10th drop-off"},
        {false, 10, 10, 1, false, "the 11th drop-off only sets the flag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StopRig rig;
        SettingsStore& store = rig.engine.store();
        const auto counter = c.pick ? progress_key::picks_counter : progress_key::drops_counter;
        const auto flag = c.pick ? progress_key::picks_available : progress_key::drops_available;
        // Writing the counter stands in for earlier plays, so one call reaches each boundary
        // without parking a bus ten times.
        stored_progress::write(store, counter, c.stored);
        c.pick ? rig.stop->PickCounter() : rig.stop->DropCounter();
        EXPECT_EQ(stored_progress::read(store, counter), c.after);
        EXPECT_EQ(stored_progress::read(store, flag), c.flag);
        // Built from the value after the call. In the last row this is the line for 10, which must
        // not appear.
        const std::string line = (c.pick ? "1o Picks Counter: " : "1o Drop Counter: ") + std::to_string(c.after);
        EXPECT_EQ(rig.capture.count(LogLevel::Info, line), c.logs ? 1 : 0);
    }
}

}  // namespace
}  // namespace nw::game
