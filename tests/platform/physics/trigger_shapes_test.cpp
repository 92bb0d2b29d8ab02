// Trigger volumes answer "inside or not" exactly for every shape pair, wherever the shapes sit
// on their bodies; static triggers follow every kind of move and every field set on them; and
// the broadphase's tree stays balanced after bulks of static colliders.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "physics_fixture.h"
#include "support/case_name.h"

namespace nw::test {
namespace {

using Trace = std::vector<std::string>;

class TriggerShapes : public PhysicsTest {
protected:
    Trace step_and_take() {
        physics_trace().clear();
        step();
        return physics_trace();
    }
};

TEST_F(TriggerShapes, ALyingCapsuleEntersOnlyWhenItReallyReachesTheBoxEdge) {
    box("zone", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject* bar = scene.create_object("bar");
    bar->add_component<ContactRecorder>();
    auto* capsule = bar->add_component<CapsuleCollider>();
    capsule->set_radius(0.4f);
    capsule->set_height(1.8f);
    capsule->set_direction(2);
    bar->add_component<RigidBody>()->use_gravity = false;
    // Along the edge at x = y = 1: the boxes around the two overlap at both distances.
    const Vec3 out = Vec3{1, 1, 0}.normalized();
    auto place = [&](float gap) { bar->transform().set_position(Vec3{1, 1, 0} + out * (0.4f + gap)); };
    place(0.05f);
    EXPECT_EQ(step_and_take(), Trace{});
    place(-0.05f);
    EXPECT_EQ(step_and_take(), (Trace{"zone.enter:bar", "bar.enter:zone"}));
    place(0.05f);
    EXPECT_EQ(step_and_take(), (Trace{"zone.leave:bar", "bar.leave:zone"}));
}

TEST_F(TriggerShapes, ABodysColliderOnATurnedChildCountsWhereItReallyIs) {
    SceneObject* root = scene.create_object("root");
    root->transform().set_rotation(Quat::from_euler({0, 90, 0}));
    root->add_component<RigidBody>()->use_gravity = false;
    SceneObject* part = scene.create_object("part", root);
    part->transform().set_local_position({0, 0, 3});
    part->add_component<ContactRecorder>();
    part->add_component<SphereCollider>()->set_radius(0.25f);
    // One trigger where the turned part is, one where it would be without the turn.
    box("hit", part->transform().position(), Vec3::one(), true);
    box("miss", {0, 0, 3}, Vec3::one(), true);
    ASSERT_GT(distance(part->transform().position(), Vec3{0, 0, 3}), 2.0f);
    EXPECT_EQ(step_and_take(), (Trace{"hit.enter:part", "part.enter:hit"}));
}

struct Move {
    std::string name;
    // Moves the trigger (a unit box on `zone`, whose parent is `holder`, both at the origin)
    // so that it covers (5, 0, 0).
    std::function<void(SceneObject& holder, SceneObject& zone, BoxCollider& box, Scene& scene)> apply;
};

class StaticTriggerMoves : public TriggerShapes, public ::testing::WithParamInterface<Move> {};

TEST_P(StaticTriggerMoves, AreFollowedAtTheNextStep) {
    SceneObject* holder = scene.create_object("holder");
    SceneObject* zone = scene.create_object("zone", holder);
    zone->add_component<ContactRecorder>();
    auto* volume = zone->add_component<BoxCollider>();
    volume->set_is_trigger(true);
    SceneObject* ball = scene.create_object("ball");
    ball->transform().set_position({5, 0, 0});
    ball->add_component<SphereCollider>()->set_radius(0.25f);
    ball->add_component<RigidBody>()->use_gravity = false;
    step(12);  // long enough for the trigger to have settled unmoved
    EXPECT_EQ(step_and_take(), Trace{});
    GetParam().apply(*holder, *zone, *volume, scene);
    EXPECT_EQ(step_and_take(), Trace{"zone.enter:ball"}) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StaticTriggerMoves,
    ::testing::Values(
        Move{"ParentMoved", [](SceneObject& h, SceneObject&, BoxCollider&, Scene&) { h.transform().set_position({5, 0, 0}); }},
        Move{"ParentScaled",
             [](SceneObject& h, SceneObject&, BoxCollider&, Scene&) { h.transform().set_local_scale({11, 1, 1}); }},
        Move{"OwnPosition",
             [](SceneObject&, SceneObject& z, BoxCollider&, Scene&) { z.transform().set_local_position({5, 0, 0}); }},
        Move{"CentreChanged", [](SceneObject&, SceneObject&, BoxCollider& b, Scene&) { b.set_center({5, 0, 0}); }},
        Move{"SizeGrown", [](SceneObject&, SceneObject&, BoxCollider& b, Scene&) { b.set_size({11, 1, 1}); }},
        Move{"Reparented",
             [](SceneObject&, SceneObject& z, BoxCollider&, Scene& s) {
                 SceneObject* far = s.create_object("far");
                 far->transform().set_position({5, 0, 0});
                 z.set_parent(far, false);
             }}),
    CaseName());

TEST_F(TriggerShapes, AStaticTriggerFollowsTheAncestorsItWasMovedUnder) {
    SceneObject* zone = box("zone", {0, 0, 0}, Vec3::one(), true);
    body("ball", {5, 0, 0});
    SceneObject* top = scene.create_object("top");
    SceneObject* arm = scene.create_object("arm", top);
    step(12);
    EXPECT_EQ(step_and_take(), Trace{});
    zone->set_parent(arm, false);  // everything at the origin: nothing moves yet
    EXPECT_EQ(step_and_take(), Trace{});
    top->transform().set_position({5, 0, 0});
    EXPECT_EQ(step_and_take(), (Trace{"zone.enter:ball", "ball.enter:zone"}));
}

TEST_F(TriggerShapes, ACollidersTriggerFlagFlippedByCodeCountsFromTheNextStep) {
    // A still kinematic ball inside a static box, long enough for the box to have settled.
    SceneObject* zone = box("zone", {0, 0, 0}, {2, 2, 2}, false);
    RigidBody* ball = body("ball", {0, 0, 0});
    ball->is_kinematic = true;
    step(12);
    EXPECT_EQ(step_and_take(), Trace{});
    auto* volume = zone->get_component<BoxCollider>();
    volume->set_is_trigger(true);
    EXPECT_EQ(step_and_take(), (Trace{"zone.enter:ball", "ball.enter:zone"}));
    // A ray that skips triggers passes through the box to the ball.
    RaycastHit hit;
    ASSERT_TRUE(world->raycast({-5, 0, 0}, {1, 0, 0}, 10, hit, LayerMask::all, false));
    EXPECT_EQ(hit.object, &ball->object());
    volume->set_is_trigger(false);
    EXPECT_EQ(step_and_take(), (Trace{"zone.leave:ball", "ball.leave:zone"}));
    ASSERT_TRUE(world->raycast({-5, 0, 0}, {1, 0, 0}, 10, hit, LayerMask::all, false));
    EXPECT_EQ(hit.object, zone);
}

struct FieldChange {
    std::string name;
    // Gives `zone` (at the origin) its trigger collider.
    std::function<Collider&(SceneObject& zone)> trigger;
    bool ball_has_body;  // a kinematic body; without one the ball is a static sphere
    bool inside_before;  // whether the pair counts before the change
    // Sets one field, after both colliders have been registered for a while.
    std::function<void(Collider& zone, Collider& ball)> apply;
};

class FieldSetters : public TriggerShapes, public ::testing::WithParamInterface<FieldChange> {};

TEST_P(FieldSetters, TakeEffectAtTheNextStep) {
    const FieldChange& c = GetParam();
    SceneObject* zone = scene.create_object("zone");
    zone->add_component<ContactRecorder>();
    Collider& trigger = c.trigger(*zone);
    trigger.set_is_trigger(true);
    SceneObject* ball = scene.create_object("ball");
    ball->transform().set_position({3, 0, 0});
    ball->add_component<ContactRecorder>();
    auto* sphere = ball->add_component<SphereCollider>();
    sphere->set_radius(0.25f);
    if (c.ball_has_body) {
        auto* rb = ball->add_component<RigidBody>();
        rb->is_kinematic = true;
        rb->use_gravity = false;
    }
    const Trace enters{"zone.enter:ball", "ball.enter:zone"};
    const Trace leaves{"zone.leave:ball", "ball.leave:zone"};
    step(12);  // long enough for both to have settled unchanged
    EXPECT_EQ(physics_trace(), c.inside_before ? enters : Trace{}) << c.name;
    EXPECT_EQ(step_and_take(), Trace{}) << c.name;
    c.apply(trigger, *sphere);
    EXPECT_EQ(step_and_take(), c.inside_before ? leaves : enters) << c.name;
    physics_trace().clear();
    step(3);
    EXPECT_EQ(physics_trace(), Trace{}) << c.name << ": nothing more once the change is taken in";
}

Collider& small_sphere(SceneObject& zone) { return *zone.add_component<SphereCollider>(); }
Collider& large_box(SceneObject& zone) {
    auto* box = zone.add_component<BoxCollider>();
    box->set_size({8, 8, 8});
    return *box;
}
// A capsule of radius 0.5 and height `height` along `direction`.
std::function<Collider&(SceneObject&)> capsule(float height, int direction) {
    return [=](SceneObject& zone) -> Collider& {
        auto* c = zone.add_component<CapsuleCollider>();
        c->set_height(height);
        c->set_direction(direction);
        return *c;
    };
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FieldSetters,
    ::testing::Values(
        FieldChange{"SphereRadius", small_sphere, true, false,
                    [](Collider& z, Collider&) { static_cast<SphereCollider&>(z).set_radius(3); }},
        FieldChange{"CapsuleRadius", capsule(2, 1), true, false,
                    [](Collider& z, Collider&) { static_cast<CapsuleCollider&>(z).set_radius(3); }},
        FieldChange{"CapsuleHeight", capsule(2, 0), true, false,
                    [](Collider& z, Collider&) { static_cast<CapsuleCollider&>(z).set_height(6.5f); }},
        FieldChange{"CapsuleDirection", capsule(6.5f, 1), true, false,
                    [](Collider& z, Collider&) { static_cast<CapsuleCollider&>(z).set_direction(0); }},
        FieldChange{"BallDrivenKinematically", large_box, false, false,
                    [](Collider&, Collider& b) { b.set_driven_kinematically(true); }},
        FieldChange{"TriggerMadeSolid", large_box, true, true,
                    [](Collider& z, Collider&) { z.set_is_trigger(false); }}),
    CaseName());

TEST_F(TriggerShapes, TheBroadphaseTreeIsBalancedAfterEachBulkOfStaticColliders) {
    // Added one by one along a line, the worst order for the tree.
    auto add_row = [&](int count, float z) {
        for (int i = 0; i < count; ++i)
            box("t", {static_cast<float>(i) * 3, 0, z}, Vec3::one(), i % 2 == 0, false);
    };
    auto balanced_depth = [](int leaves) { return static_cast<int>(2 * std::log2(leaves)) + 4; };
    add_row(3000, 0);
    step(5);
    EXPECT_LE(world->broadphase_depth(), balanced_depth(3000));
    add_row(3000, 10);
    step(5);
    EXPECT_LE(world->broadphase_depth(), balanced_depth(6000));
}

}  // namespace
}  // namespace nw::test
