// Navigation agents in a scene: walking round a wall to a destination, stopping, braking,
// frozen time, facing, joining and leaving the crowd, and scenes without a mesh.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "nav_levels.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_mesh_settings.h"
#include "platform/nav/nav_world.h"

namespace nw::test {
namespace {

// The scene's own navigation world, or one added for the test when the engine has none.
NavWorld& world_of(Engine& engine) {
    // An added world is handed over to the engine, which owns it from then on, so the reference is
    // good for no longer than the engine.
    if (NavWorld* world = engine.service<NavWorld>()) return *world;
    return *static_cast<NavWorld*>(engine.add_service(std::make_unique<NavWorld>()));
}

// How far the point keeps from the 12 m wall through the middle, seen from above.
float wall_clearance(Vec3 p) {
    // The wall spans x from -6 to 6 and is centred on z = 0. Each axis counts only what lies
    // beyond the wall's extent, so (8, 0, 0) is 2 m clear of its end, a point off a corner gets
    // the diagonal, and a point inside gets 0.
    return std::hypot(std::max(std::fabs(p.x) - 6, 0.0f), std::max(std::fabs(p.z) - wall_thickness / 2, 0.0f));
}

class NavScene : public ::testing::Test {
protected:
    void SetUp() override {
        type_of<NavAgent>();
        type_of<NavMeshSettings>();
    }

    NavAgent* add_agent(const std::string& name, Vec3 at) {
        SceneObject* o = scene.create_object(name);
        // Placed before the component is added, so the agent joins at this spot and not at the
        // object's starting position.
        o->transform().set_position(at);
        return o->add_component<NavAgent>();
    }
    // The status is dropped, because one test bakes ground nobody can walk on. A test that depends
    // on success checks the mesh or the agent afterwards.
    void bake(const NavGeometry& g = floor_with_wall()) { world.bake(scene, g); }
    void frames(int n) { engine.run_frames(n); }
    // Runs frames until `done` holds, at most `seconds` long; true if it came to hold.
    bool run_until(const std::function<bool()>& done, double seconds) {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // once more after the last frame. The limit is in simulated time: 5 seconds are 300
        // frames.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            engine.run_frame(1.0 / 60);
        }
        return done();
    }
    // Low speed alone would also fit an agent that never got a path. One that has its path but has
    // not yet sped up still passes, so a caller that has just set a destination must let some
    // frames go by.
    static bool settled(const NavAgent* a) { return a->has_path && a->velocity.length() < 0.01f; }

    // Members are built in this order and destroyed in reverse, so the capture hears the engine
    // start and shut down. The two references below it need the engine to exist first.
    CaptureSink capture;
    Engine engine;
    Scene& scene = engine.reset_scene("NavTest");
    NavWorld& world = world_of(engine);
};

TEST_F(NavScene, AnAgentWalksRoundAWallAndStopsWithinItsStoppingDistance) {
    // An agent must end between stopping_distance - short_by and stopping_distance from the
    // target, give or take 0.05 m. The unbraked case, for example, may end anywhere from 0.25 to
    // 1.55 m away.
    struct Case {
        float stopping_distance;
        bool auto_braking;
        float short_by;  // how much nearer than its stopping distance it may end
        const char* why;
    };
    const Case cases[] = {
        {0, true, 0, "no stopping distance: it walks onto the point"},
        {1.5f, true, 0.2f, "it brakes so as to stop at the stopping distance"},
        {3, true, 0.2f, "a longer one, on the last leg"},
        {1.5f, false, 1.2f, "without braking it cuts its speed there and runs on a little"},
    };
    for (const Case& c : cases) {
        // Each case gets its own engine and scene, so no agent from an earlier case stands in the
        // way. The fixture's own scene is not used here.
        Engine e;
        Scene& s = e.reset_scene("NavTest");
        NavWorld& w = world_of(e);
        SceneObject* o = s.create_object("walker");
        o->transform().set_position({0, 0, -5});
        NavAgent* agent = o->add_component<NavAgent>();
        agent->stopping_distance = c.stopping_distance;
        agent->auto_braking = c.auto_braking;
        ASSERT_EQ(w.bake(s, floor_with_wall()), NavStatus::Ok);

        const Vec3 target{0, 0, 5};
        ASSERT_TRUE(agent->set_destination(target)) << c.why;
        float walked = 0, closest_to_wall = 100;
        Vec3 last = o->transform().position();
        // The first 60 frames do not count as settled, because the agent starts from rest. The 20
        // second limit ends the loop if it never stops.
        for (int i = 0; i < 20 * 60 && !(i > 60 && settled(agent)); ++i) {
            e.run_frame(1.0 / 60);
            const Vec3 now = o->transform().position();
            walked += distance(last, now);
            last = now;
            // Taken every frame, since the end position alone could not show that it cut a corner
            // too closely.
            closest_to_wall = std::min(closest_to_wall, wall_clearance(now));
        }
        ASSERT_TRUE(settled(agent)) << c.why << ": it came to a stop";
        const float left = distance(o->transform().position(), target);
        EXPECT_LE(left, c.stopping_distance + 0.05f) << c.why;
        EXPECT_GE(left, c.stopping_distance - c.short_by - 0.05f) << c.why << ": it did not stop early";
        // remaining_distance is measured along the path, so it can be compared with the straight
        // distance only because the wall is behind the agent by now.
        EXPECT_NEAR(agent->remaining_distance, left, 0.05f) << c.why << ": the last leg is straight";
        // Passing the wall's end at about x = 6.5 takes 2 * hypot(6.5, 5), or 16.4 m. Even
        // stopping 3 m short leaves 13.4 m, whereas going straight through would be at most 10 m.
        EXPECT_GT(walked, 13.0f) << c.why << ": it went round the wall, not through";
        EXPECT_GE(closest_to_wall, 0.5f - 0.25f) << c.why << ": it kept its radius (within a cell) from the wall";
        EXPECT_NEAR(o->transform().position().y, 0.0f, 1e-3f) << c.why << ": it stays on the floor";
    }
}

TEST_F(NavScene, RemainingDistanceFallsAsItWalks) {
    NavAgent* agent = add_agent("walker", {0, 0, -5});
    bake();
    ASSERT_TRUE(agent->set_destination({0, 0, 5}));
    // Waits for a distance above zero, since the loop below would end at once on a zero and prove
    // nothing.
    ASSERT_TRUE(run_until([&] { return agent->remaining_distance > 0; }, 1));
    EXPECT_GT(agent->remaining_distance, 16.0f) << "the way round the wall, not the straight 10 m";

    float previous = agent->remaining_distance;
    int samples = 0;
    // The sample limit keeps an agent that gets stuck from hanging the test. The checks after the
    // loop then fail instead.
    while (agent->remaining_distance > 0.01f && samples < 20 * 60) {
        frames(1);
        // The small margin forgives rounding but not a detour: each frame is compared with the one
        // before it and not with the start.
        EXPECT_LT(agent->remaining_distance, previous + 1e-3f) << "frame " << samples;
        previous = agent->remaining_distance;
        ++samples;
    }
    EXPECT_LT(agent->remaining_distance, 0.05f) << "it got there";
    // One sample is one frame, so the bound is 240. At 3.5 m/s, 16 m takes about 4.6 seconds or
    // 274 frames even without speeding up and braking.
    EXPECT_GT(samples, 60 * 16 / 4) << "at 3.5 m/s the 16 m took more than 4 seconds";
}

TEST_F(NavScene, AgentsStandStillWhileTimeIsFrozen) {
    NavAgent* agent = add_agent("walker", {0, 0, -5});
    bake();
    ASSERT_TRUE(agent->set_destination({0, 0, 5}));
    frames(30);
    const Vec3 before = agent->transform().position();
    ASSERT_GT(distance(before, {0, 0, -5}), 0.5f) << "it set off";

    engine.freeze();
    frames(120);
    // Compared exactly: frames go on running while time is frozen, and not even a tiny drift is
    // allowed.
    EXPECT_EQ(agent->transform().position(), before);

    engine.thaw();
    frames(30);
    EXPECT_GT(distance(agent->transform().position(), before), 0.5f) << "it goes on once time runs";
}

TEST_F(NavScene, StopHaltsTheAgentAndResumeTakesItOn) {
    NavAgent* agent = add_agent("walker", {-8, 0, -5});
    bake();
    ASSERT_TRUE(agent->set_destination({8, 0, -5}));
    frames(60);
    agent->stop();
    frames(60);  // 3.5 m/s comes down at 8 m/s^2 in under half a second
    // Recorded after the braking second, because the agent still rolls on for a while after
    // stop(). From here on the position must not change at all.
    const Vec3 halted = agent->transform().position();
    frames(60);
    EXPECT_EQ(agent->transform().position(), halted);
    EXPECT_LT(agent->velocity.length(), 1e-3f);
    EXPECT_TRUE(agent->has_path) << "it keeps its path";

    agent->resume();
    EXPECT_TRUE(run_until([&] { return distance(agent->transform().position(), {8, 0, -5}) < 0.05f; }, 10));
}

TEST_F(NavScene, ItTurnsToFaceItsWayAtItsAngularSpeed) {
    NavAgent* agent = add_agent("walker", {-8, 0, -5});
    // Slow enough that the about turn below takes two seconds, so a one second window catches it
    // midway.
    agent->angular_speed = 90;
    bake();
    // At x = -8 the way passes the wall, which ends at x = -6, so the path is straight and gives
    // no reason to turn.
    ASSERT_TRUE(agent->set_destination({-8, 0, 5}));  // straight ahead, past the wall's end
    frames(60);
    EXPECT_GT(agent->transform().forward().z, 0.99f) << "walking ahead it keeps facing ahead";

    ASSERT_TRUE(agent->set_destination({-8, 0, -9}));  // an about turn
    Quat last = agent->transform().rotation();
    float turned = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        const Quat now = agent->transform().rotation();
        // At 90 degrees a second a frame may turn 1.5 degrees. Checking each frame catches a
        // sudden snap that an average over the second would hide.
        EXPECT_LE(angle_between(last, now), 90.0f / 60 + 0.01f) << "frame " << i << ": at most 90 degrees a second";
        turned += angle_between(last, now);
        last = now;
    }
    EXPECT_GT(turned, 45.0f) << "it turned";
    // The window above covers half the turn at most, so the final facing is checked after the walk
    // is over.
    ASSERT_TRUE(run_until([&] { return settled(agent); }, 10));
    EXPECT_LT(agent->transform().forward().z, -0.99f) << "it ends facing the way it walked";
}

TEST_F(NavScene, MovingItsObjectPutsTheAgentThereOnItsWay) {
    NavAgent* agent = add_agent("walker", {-8, 0, -5});
    bake();
    const Vec3 target{0, 0, -5};
    ASSERT_TRUE(agent->set_destination(target));
    frames(10);

    // Moved by other code (a spawner): it carries on from there, now behind the wall.
    agent->transform().set_position({0, 0, 5});
    frames(1);
    // A frame at 3.5 m/s covers about 0.06 m, so staying within 0.2 m shows that the agent walked
    // on from the new place and was not pulled back to its old one.
    EXPECT_LT(distance(agent->transform().position(), {0, 0, 5}), 0.2f);
    EXPECT_TRUE(agent->has_path);
    EXPECT_GT(agent->remaining_distance, 16.0f) << "from there the way is round the wall";

    // The point is 3 m above the floor, and the check below expects the agent at height 0, with x
    // and z unchanged.
    EXPECT_TRUE(agent->warp({-2, 3, -6})) << "dropped onto the floor below";
    EXPECT_TRUE(approx_equal(agent->transform().position(), {-2, 0, -6}, 1e-3f));
    // Lets the distance be worked out anew from the new place: hypot(2, 1) is about 2.24 m, under
    // the 2.5 m allowed.
    frames(1);
    EXPECT_LT(agent->remaining_distance, 2.5f) << "on this side it is a short walk";
    EXPECT_TRUE(run_until([&] { return distance(agent->transform().position(), target) < 0.05f; }, 5));

    // A warp that finds no mesh returns false and logs one warning, which names the object.
    EXPECT_FALSE(agent->warp({100, 0, 100})) << "nowhere near the mesh";
    EXPECT_EQ(capture.count(LogLevel::Warning, "NavAgent on 'walker': no navigation mesh near"), 1);
}

TEST_F(NavScene, AnAgentJoiningOffTheMeshIsPlacedWhereItIsPutBeforeTheFrame) {
    bake();
    // A spawner copies an enemy, which joins wherever the original stood, then puts it in place.
    NavAgent* spawned = add_agent("spawned", {0, -50, 0});
    // Joining 50 m below the floor leaves it off the mesh but logs nothing yet. The position
    // counts at the next frame, which gives the spawner time to move it.
    EXPECT_FALSE(spawned->on_mesh());
    spawned->transform().set_position({-8, 0, -5});
    EXPECT_TRUE(spawned->set_destination({8, 0, -5}));
    frames(1);
    EXPECT_TRUE(spawned->on_mesh());
    EXPECT_TRUE(run_until([&] { return distance(spawned->transform().position(), {8, 0, -5}) < 0.05f; }, 10));
    EXPECT_EQ(capture.count(LogLevel::Warning), 0);

    // Left off the mesh, it is reported at the frame, once, and waits to be put on it.
    NavAgent* stranded = add_agent("stranded", {0, -50, 0});
    frames(3);
    // Three frames ran, but the warning must come once. The total below also shows that the agent
    // spawned earlier added none.
    EXPECT_EQ(capture.count(LogLevel::Warning, "NavAgent on 'stranded': no navigation mesh near (0, -50, 0)"), 1);
    EXPECT_EQ(capture.count(LogLevel::Warning), 1);
    // The object still stands far below the floor, so the request is refused. Moving it and
    // running one frame is then enough to bring it onto the mesh, with no further call on the
    // agent.
    EXPECT_FALSE(stranded->set_destination({8, 0, -5}));
    stranded->transform().set_position({-8, 0, 5});
    frames(1);
    EXPECT_TRUE(stranded->on_mesh());
}

TEST_F(NavScene, DisablingLeavesTheCrowdAndEnablingRejoinsOnTheWay) {
    NavAgent* agent = add_agent("walker", {-8, 0, -5});
    bake();
    ASSERT_TRUE(agent->set_destination({8, 0, -5}));
    frames(30);
    ASSERT_TRUE(agent->on_mesh());

    agent->set_enabled(false);
    // Read without a frame in between: leaving takes effect within set_enabled, and so does
    // rejoining further down.
    EXPECT_FALSE(agent->on_mesh());
    const Vec3 left_at = agent->transform().position();
    frames(30);
    EXPECT_EQ(agent->transform().position(), left_at) << "out of the crowd nothing moves it";

    agent->set_enabled(true);
    EXPECT_TRUE(agent->on_mesh());
    EXPECT_TRUE(run_until([&] { return distance(agent->transform().position(), {8, 0, -5}) < 0.05f; }, 10))
        << "it takes up its destination again";

    // Destroyed while walking: absent at once, out of the crowd at teardown.
    ASSERT_TRUE(agent->set_destination({-8, 0, -5}));
    frames(5);
    scene.destroy(agent->object());
    // From here on the test looks at the scene and the log and no longer at the agent, whose
    // object is being destroyed.
    frames(5);
    EXPECT_EQ(scene.find("walker"), nullptr);
    EXPECT_EQ(capture.count(LogLevel::Error), 0);
}

TEST_F(NavScene, AnAgentThatSurvivesASceneChangeWalksTheNextScenesMesh) {
    NavAgent* agent = add_agent("walker", {-8, 0, -5});
    // Must be set before reset_scene below, because the agent pointer goes on being used in the
    // next scene.
    agent->object().mark_survives_scene_load();
    bake();
    ASSERT_TRUE(agent->set_destination({8, 0, -5}));
    frames(30);

    // The next scene is an upper floor; the agent comes along, standing where it was.
    Scene& next = engine.reset_scene("Upstairs");
    NavGeometry upstairs;
    // A slab 1 m thick centred at height 2.5 has its top at 3, the height of the destination
    // below. The agent comes along at height 0, so the bake has to pick it up from 3 m beneath.
    upstairs.add_box(Mat4::identity(), {0, 2.5f, 0}, {20, 1, 20});
    ASSERT_EQ(world.bake(next, upstairs), NavStatus::Ok);
    ASSERT_TRUE(agent->on_mesh());
    ASSERT_TRUE(agent->set_destination({0, 3, 8}));
    EXPECT_TRUE(run_until([&] { return distance(agent->transform().position(), {0, 3, 8}) < 0.05f; }, 10));
}

TEST_F(NavScene, AgentsKeepClearOfEachOther) {
    // They start 4 m apart on either side of z = -5 and share one destination, so their ways close
    // in on each other and they compete for the same point at the end.
    NavAgent* a = add_agent("a", {-8, 0, -3});
    NavAgent* b = add_agent("b", {-8, 0, -7});
    bake();
    ASSERT_TRUE(a->set_destination({8, 0, -5}));
    ASSERT_TRUE(b->set_destination({8, 0, -5}));
    float closest = 100;
    for (int i = 0; i < 8 * 60; ++i) {
        frames(1);
        closest = std::min(closest, distance(a->transform().position(), b->transform().position()));
    }
    // Two radii add up to 1 m. The bound of 0.7 m lets them press together a little but not pass
    // through each other.
    EXPECT_GT(closest, 0.7f) << "two agents of radius 0.5 never run into each other";
}

TEST_F(NavScene, AgentsGivenAWayBeforeTheBakeSetOffAfterIt) {
    // Scene objects are made (and enabled) before the scene starts and its mesh is baked.
    NavAgent* agent = add_agent("walker", {-8, 0, -5});
    // Accepted though there is no mesh yet. An agent in a scene whose bake found no ground is
    // refused instead, as the next test shows.
    EXPECT_TRUE(agent->set_destination({8, 0, -5})) << "kept for the mesh to come";
    EXPECT_FALSE(agent->on_mesh());
    frames(10);
    EXPECT_EQ(agent->transform().position(), (Vec3{-8, 0, -5}));

    bake();
    EXPECT_TRUE(agent->on_mesh());
    EXPECT_TRUE(run_until([&] { return distance(agent->transform().position(), {8, 0, -5}) < 0.05f; }, 10));
    EXPECT_EQ(capture.count(LogLevel::Warning), 0);
}

TEST_F(NavScene, ASceneWithoutWalkableGroundWarnsOncePerAgent) {
    NavAgent* early = add_agent("early", {0, 0, 0});
    NavGeometry walls_only;  // sides but no floor: nothing faces up
    // All three corners have z = 0, so the triangle stands upright and offers nothing to walk on.
    walls_only.add_triangle({-5, 0, 0}, {-5, 2, 0}, {5, 0, 0});
    bake(walls_only);
    // One agent is there before the bake and one joins after it, so both ways of finding out that
    // there is no mesh are covered.
    NavAgent* late = add_agent("late", {1, 0, 0});

    // Everything an agent is asked to do that needs the mesh, several times over.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(early->set_destination({3, 0, 3}));
        EXPECT_FALSE(late->set_destination({3, 0, 3}));
        late->set_enabled(false);
        late->set_enabled(true);
        // Unlike bake, this gathers the geometry from the scene itself, which has no colliders
        // here, so the mesh stays empty.
        world.rebake(scene);
        frames(10);
    }
    // Neither enabling again, nor another bake, nor a refused destination may bring the warning
    // back in the later rounds.
    EXPECT_EQ(capture.count(LogLevel::Warning, "NavAgent on 'early': the scene has no navigation mesh"), 1);
    EXPECT_EQ(capture.count(LogLevel::Warning, "NavAgent on 'late': the scene has no navigation mesh"), 1);
    EXPECT_EQ(capture.count(LogLevel::Warning), 2);
    EXPECT_EQ(capture.count(LogLevel::Error), 0) << "a scene without ground is no error";
    EXPECT_TRUE(world.mesh().empty());
    EXPECT_EQ(early->transform().position(), (Vec3{0, 0, 0}));
}

TEST_F(NavScene, TheScenesSettingsShapeTheBake) {
    SceneObject* level = scene.create_object("level");
    NavMeshSettings* settings = level->add_component<NavMeshSettings>();
    settings->agent_radius = 1.5f;
    bake();
    EXPECT_EQ(world.mesh().settings().agent_radius, 1.5f);
    // The probe lies right beside the wall, where the mesh has been cut back, so the nearest point
    // is on the mesh's edge and shows how wide the margin is.
    const NavPoint by_wall = world.mesh().nearest_point({0, 0, -0.3f});
    ASSERT_TRUE(by_wall.ok());
    EXPECT_GE(wall_clearance(by_wall.position), 1.5f - 0.25f) << "the wider agent is kept further off";

    // One bad value discards the component's settings as a whole: agent_radius is still 1.5 on the
    // component, yet the mesh ends up with the default radius.
    settings->cell_size = -1;
    bake();
    EXPECT_EQ(capture.count(LogLevel::Error, "NavMeshSettings on 'level' in scene 'NavTest': cell_size"), 1);
    EXPECT_FALSE(world.mesh().empty()) << "it bakes with the defaults instead";
    EXPECT_EQ(world.mesh().settings().agent_radius, NavBakeSettings{}.agent_radius);
}

}  // namespace
}  // namespace nw::test
