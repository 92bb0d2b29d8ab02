// Trigger notifications: enters and leaves found by diffing each step's real overlaps, sent to
// both objects; what counts as a pair; leaves of colliders that vanish while inside.

#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "support/case_name.h"

namespace nw::test {
namespace {

using Trace = std::vector<std::string>;

class TriggerVolumes : public PhysicsTest {
protected:
    TriggerVolumes() { zone = box("zone", {0, 0, 0}, {2, 2, 2}, true); }
    SceneObject* zone;
    const Vec3 outside{10, 0, 0};
};

TEST_F(TriggerVolumes, TwoBodiesEnteringAndLeavingInTurnEachGetOneEnterAndOneLeave) {
    RigidBody* a = body("a", outside);
    RigidBody* b = body("b", -outside);
    step();
    EXPECT_TRUE(physics_trace().empty());

    auto move = [&](RigidBody* rb, Vec3 to) {
        rb->transform().set_position(to);
        physics_trace().clear();
        step();
        return physics_trace();
    };
    EXPECT_EQ(move(a, {0.3f, 0, 0}), (Trace{"zone.enter:a", "a.enter:zone"}));
    EXPECT_EQ(move(b, {-0.3f, 0, 0}), (Trace{"zone.enter:b", "b.enter:zone"}));
    physics_trace().clear();
    step(5);
    EXPECT_TRUE(physics_trace().empty()) << "staying inside sends nothing";
    EXPECT_EQ(move(a, outside), (Trace{"zone.leave:a", "a.leave:zone"}));
    EXPECT_EQ(move(b, -outside), (Trace{"zone.leave:b", "b.leave:zone"}));
}

TEST_F(TriggerVolumes, TwoBodiesEnteringInOneStepBothEnter) {
    RigidBody* a = body("a", outside);
    RigidBody* b = body("b", -outside);
    step();
    a->transform().set_position({0.5f, 0, 0});
    b->transform().set_position({-0.5f, 0, 0});
    step();
    EXPECT_EQ(physics_trace(), (Trace{"zone.enter:a", "a.enter:zone", "zone.enter:b", "b.enter:zone"}));
}

TEST_F(TriggerVolumes, BoxesThatOnlyShareTheirBoundsDoNotOverlap) {
    // A ball just off the zone's corner: the boxes around them overlap, the shapes do not.
    SceneObject* ball = scene.create_object("ball");
    ball->add_component<ContactRecorder>();
    ball->transform().set_position({1.3f, 1.3f, 1.3f});
    ball->add_component<SphereCollider>()->set_radius(0.45f);
    ball->add_component<RigidBody>()->use_gravity = false;
    step(2);
    EXPECT_TRUE(physics_trace().empty());
    ball->transform().set_position({1.1f, 1.1f, 1.1f});
    step();
    EXPECT_EQ(physics_trace(), (Trace{"zone.enter:ball", "ball.enter:zone"}));
}

// Which pairs count: at least one side has a rigid body or is driven kinematically.
struct PairCase {
    const char* name;
    bool rigid_body;
    bool kinematic_body;
    bool driven;
    bool expect_enter;
};

class TriggerPairs : public TriggerVolumes, public ::testing::WithParamInterface<PairCase> {};

TEST_P(TriggerPairs, CountOnlyWhenOneSideMovesAsABody) {
    const PairCase& p = GetParam();
    SceneObject* thing = box("thing", {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f});
    if (p.rigid_body) {
        auto* rb = thing->add_component<RigidBody>();
        rb->use_gravity = false;
        rb->is_kinematic = p.kinematic_body;
    }
    thing->get_component<BoxCollider>()->set_driven_kinematically(p.driven);
    step(3);
    const Trace expected = p.expect_enter ? Trace{"zone.enter:thing", "thing.enter:zone"} : Trace{};
    EXPECT_EQ(physics_trace(), expected);
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerPairs,
                         ::testing::Values(PairCase{"static", false, false, false, false},
                                           PairCase{"dynamic", true, false, false, true},
                                           PairCase{"kinematic", true, true, false, true},
                                           PairCase{"driven", false, false, true, true}),
                         CaseName());

TEST_F(TriggerVolumes, ATriggerRidingOnABodyMeetsStaticColliders) {
    SceneObject* rider = box("rider", outside, {1, 1, 1}, true);
    rider->add_component<RigidBody>()->use_gravity = false;
    box("crate", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    step();
    physics_trace().clear();
    rider->transform().set_position({0.2f, 0, 0});
    step();
    // The rider meets both the static crate and the static zone (trigger against trigger).
    EXPECT_EQ(physics_trace(), (Trace{"zone.enter:rider", "rider.enter:zone", "rider.enter:crate", "crate.enter:rider"}));
}

// A collider that vanishes while inside sends its leave at once, from its on_disable.
struct VanishCase {
    const char* name;
    void (*vanish)(Scene&, SceneObject&);
};

class VanishingColliders : public TriggerVolumes, public ::testing::WithParamInterface<VanishCase> {};

TEST_P(VanishingColliders, SendTheirLeaveWhileTheirTagCanStillBeRead) {
    RigidBody* rb = body("player", {0, 0, 0});
    rb->object().set_tag("Player");
    step();
    ASSERT_EQ(physics_trace(), (Trace{"zone.enter:player", "player.enter:zone"}));
    physics_trace().clear();

    GetParam().vanish(scene, rb->object());
    EXPECT_EQ(physics_trace(), (Trace{"zone.leave:player"})) << "the vanished side hears nothing";
    EXPECT_EQ(zone->get_component<ContactRecorder>()->leave_tags, (std::vector<std::string>{"Player"}));
    physics_trace().clear();
    step(3);
    EXPECT_TRUE(physics_trace().empty()) << "no second leave";
}

INSTANTIATE_TEST_SUITE_P(
    Physics, VanishingColliders,
    ::testing::Values(VanishCase{"deactivated", [](Scene&, SceneObject& o) { o.set_active(false); }},
                      VanishCase{"destroyed_then_torn_down",
                                 [](Scene& s, SceneObject& o) {
                                     s.destroy(o);
                                     EXPECT_TRUE(physics_trace().empty()) << "nothing before teardown";
                                     s.run_teardown();
                                 }}),
    CaseName());

TEST_F(TriggerVolumes, ADestroyedColliderIsAbsentAtOnceButLeavesOnlyAtItsTeardown) {
    RigidBody* rb = body("player", {0, 0, 0});
    step();
    physics_trace().clear();
    scene.destroy(rb->object());
    world->physics_step(scene, 0.02f);  // a second fixed step in the same frame
    EXPECT_TRUE(physics_trace().empty());
    RaycastHit hit;
    EXPECT_FALSE(world->raycast({0, 0, -5}, {0, 0, 1}, 10, hit, LayerMask::all, false));
    scene.run_teardown();
    EXPECT_EQ(physics_trace(), (Trace{"zone.leave:player"}));
}

TEST_F(TriggerVolumes, DisablingACollidersComponentSendsItsLeaveToBothSides) {
    RigidBody* rb = body("crate", {0, 0, 0});
    step();
    physics_trace().clear();
    rb->object().get_component<BoxCollider>()->set_enabled(false);
    // The crate's object is still active, so its recorder hears the leave too.
    EXPECT_EQ(physics_trace(), (Trace{"zone.leave:crate", "crate.leave:zone"}));
}

TEST_F(TriggerVolumes, DisablingTheTriggersOwnColliderLeavesEverythingInsideAndReEnablingEntersAgain) {
    body("a", {0.5f, 0, 0});
    body("b", {-0.5f, 0, 0});
    step();
    physics_trace().clear();

    auto* collider = zone->get_component<BoxCollider>();
    collider->set_enabled(false);
    EXPECT_EQ(physics_trace(), (Trace{"zone.leave:a", "a.leave:zone", "zone.leave:b", "b.leave:zone"}));
    physics_trace().clear();
    step(2);
    EXPECT_TRUE(physics_trace().empty());

    collider->set_enabled(true);
    EXPECT_TRUE(physics_trace().empty()) << "enters come with the next step";
    step();
    EXPECT_EQ(physics_trace(), (Trace{"zone.enter:a", "a.enter:zone", "zone.enter:b", "b.enter:zone"}));
}

// Disables its own object's collider on the first enter, so the volume fires once.
class OneShot : public Component {
    NW_COMPONENT(OneShot)
    int enters = 0;
    void on_trigger_enter(Collider&) override {
        ++enters;
        object().get_component<BoxCollider>()->set_enabled(false);
    }
};
void OneShot::describe(Describe<OneShot>&) {}

TEST_F(TriggerVolumes, AHandlerThatDisablesItsTriggerStopsTheEntersStillQueuedForIt) {
    zone->add_component<OneShot>();
    body("a", {0.5f, 0, 0});
    body("b", {-0.5f, 0, 0});
    step(3);
    EXPECT_EQ(zone->get_component<OneShot>()->enters, 1);
    // The zone heard a enter and leave again (its collider went away) before a heard anything,
    // so a hears neither; b's enter was never sent, nor its leave.
    EXPECT_EQ(physics_trace(), (Trace{"zone.enter:a", "zone.leave:a"}));
}

TEST_F(TriggerVolumes, NotificationsReachDisabledComponentsButNotInactiveObjects) {
    zone->get_component<ContactRecorder>()->set_enabled(false);
    RigidBody* rb = body("a", outside);
    SceneObject* hidden = box("hidden", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    hidden->add_component<RigidBody>()->use_gravity = false;
    hidden->set_active(false);
    step();
    rb->transform().set_position({0, 0, 0});
    step();
    EXPECT_EQ(physics_trace(), (Trace{"zone.enter:a", "a.enter:zone"}));
}

TEST_F(TriggerVolumes, AColliderAddedAtRunTimeTakesPartFromTheNextStep) {
    SceneObject* late = scene.create_object("late");
    late->add_component<ContactRecorder>();
    late->add_component<RigidBody>()->use_gravity = false;
    step();
    late->add_component<SphereCollider>();
    EXPECT_TRUE(physics_trace().empty());
    step();
    EXPECT_EQ(physics_trace(), (Trace{"zone.enter:late", "late.enter:zone"}));
}

// Throws from its enter handler; the others still hear theirs.
class Thrower : public Component {
    NW_COMPONENT(Thrower)
    void on_trigger_enter(Collider&) override { throw std::runtime_error("broken handler"); }
};
void Thrower::describe(Describe<Thrower>&) {}

// A throw that is not an unset reference is a bug: loud with checks on (see assert.h).
TEST_F(TriggerVolumes, AThrowingHandlerIsReportedAndTheRestStillRun) {
    CaptureSink capture;
    zone->add_component<Thrower>();
    body("a", {0, 0, 0});
    if (nw::checks_on) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(step(), "on_trigger_enter of component 'Thrower' threw: broken handler");
        return;
    }
    step();
    EXPECT_EQ(capture.count(LogLevel::Error, "on_trigger_enter"), 1);
    EXPECT_EQ(physics_trace(), (Trace{"zone.enter:a", "a.enter:zone"}));
}

}  // namespace
}  // namespace nw::test
