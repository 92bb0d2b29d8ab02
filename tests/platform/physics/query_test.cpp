// Ray casts and sphere overlaps: length, layer masks, triggers, what is never hit, and which
// object a hit reports.

#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/core/log.h"
#include "support/case_name.h"

namespace nw::test {
namespace {

// Builds small scenes, queries the physics world and checks whether something is found and which
// object it belongs to. The two helpers put the ray and its boxes on one axis, so a case comes
// down to the z of a near face and the length of the ray. Parameterised suites vary the reach, the
// layer mask or the way a collider is hidden. Several tests query straight after changing the
// scene, with no step in between; others step first so that bodies have moved or colliders have
// been through the simulation.
class PhysicsQueries : public PhysicsTest {
protected:
    // A ray from the origin along +z.
    bool cast(float length, RaycastHit& hit, std::uint32_t mask = LayerMask::all, bool triggers = true) {
        return world->raycast({0, 0, 0}, {0, 0, 1}, length, hit, mask, triggers);
    }
    // A unit box whose near face is `distance` along +z.
    SceneObject* target(const std::string& name, float distance) {
        // The box is centred half its size behind the face: a distance of 3 gives a centre at z =
        // 3.5 and a box from 3 to 4.
        return box(name, {0, 0, distance + 0.5f}, Vec3::one(), false, false);
    }
};

struct LengthCase {
    float near_face;
    bool hits;
};

class RayLength : public PhysicsQueries, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(RayLength, ARayOfLengthTwoReachesOnlyWhatIsWithinTwo) {
    SceneObject* t = target("target", GetParam().near_face);
    RaycastHit hit;
    ASSERT_EQ(cast(2, hit), GetParam().hits);
    // An expected miss ends here, as there is no hit to compare.
    if (!GetParam().hits) return;
    EXPECT_EQ(hit.object, t);
    EXPECT_EQ(hit.collider, t->get_component<BoxCollider>());
    EXPECT_NEAR(hit.distance, GetParam().near_face, 1e-3f);
    EXPECT_TRUE(approx_equal(hit.point, {0, 0, GetParam().near_face}, 1e-3f));
    EXPECT_TRUE(approx_equal(hit.normal, {0, 0, -1}, 1e-3f));
}

INSTANTIATE_TEST_SUITE_P(Physics, RayLength, ::testing::Values(LengthCase{2.5f, false}, LengthCase{1.9f, true}));

TEST_F(PhysicsQueries, TheFirstHitAlongTheRayWins) {
    // The farther box is created first, so returning whichever collider was added first would
    // fail.
    target("far", 5);
    SceneObject* near = target("near", 3);
    RaycastHit hit;
    ASSERT_TRUE(cast(10, hit));
    EXPECT_EQ(hit.object, near);
}

struct MaskCase {
    const char* name;
    std::uint32_t mask;
    bool hits;
};

class RayLayers : public PhysicsQueries, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(RayLayers, OnlyLayersInTheMaskAreHit) {
    // No step follows the layer change, so the ray must already see layer 3.
    target("target", 1)->set_layer(3);
    RaycastHit hit;
    EXPECT_EQ(cast(5, hit, GetParam().mask), GetParam().hits);
}

INSTANTIATE_TEST_SUITE_P(Physics, RayLayers,
                         ::testing::Values(MaskCase{"all", LayerMask::all, true}, MaskCase{"its_layer", LayerMask::of(3), true},
                                           MaskCase{"two_layers", LayerMask::of(2) | LayerMask::of(3), true},
                                           MaskCase{"other_layer", LayerMask::of(2), false},
                                           MaskCase{"no_layer", LayerMask::none, false}),
                         CaseName());

TEST_F(PhysicsQueries, AnObjectMovedToAnotherLayerIsFoundThereByTheNextRay) {
    SceneObject* wall = target("wall", 2);
    // Centred at z = 4, the ball is behind the wall, which fills z = 2 to 3.
    SceneObject* ball = &body("ball", {0, 0, 4})->object();
    RaycastHit hit;
    ASSERT_FALSE(cast(10, hit, LayerMask::of(6)));  // nothing solid there yet
    wall->set_layer(6);
    ASSERT_TRUE(cast(10, hit, LayerMask::of(6)));
    EXPECT_EQ(hit.object, wall);
    wall->set_layer(0);
    // The wall still blocks the way to the ball, so hitting the ball also proves that the wall has
    // left layer 6.
    ball->set_layer(6);
    ASSERT_TRUE(cast(10, hit, LayerMask::of(6)));
    EXPECT_EQ(hit.object, ball);
}

TEST_F(PhysicsQueries, TriggersAreHitUnlessAskedNotTo) {
    SceneObject* wall = target("wall", 3);
    // The trigger fills z = 1 to 2, in front of the wall at 3, so the two casts must give
    // different objects.
    SceneObject* zone = box("zone", {0, 0, 1.5f}, Vec3::one(), true, false);
    RaycastHit hit;
    ASSERT_TRUE(cast(5, hit));
    EXPECT_EQ(hit.object, zone);
    ASSERT_TRUE(cast(5, hit, LayerMask::all, false));
    EXPECT_EQ(hit.object, wall);
}

TEST_F(PhysicsQueries, AZeroDirectionNeverHitsAndALongOneIsTakenAsItsDirection) {
    target("target", 1);
    RaycastHit hit;
    EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 0}, 5, hit));
    // The distance must be 1, in world units; measured in multiples of the given vector it would
    // be 1/40.
    ASSERT_TRUE(world->raycast({0, 0, 0}, {0, 0, 40}, 5, hit));
    EXPECT_NEAR(hit.distance, 1, 1e-3f);
}

struct GoneCase {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*hide)(SceneObject&);
};

class HiddenColliders : public PhysicsQueries, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(HiddenColliders, AreNeverHitNorFound) {
    SceneObject* wall = target("wall", 3);
    SceneObject* screen = target("screen", 1);
    // The step runs before the hiding and not after it, so a collider that has already been
    // through a step must vanish from queries at once.
    step();
    GetParam().hide(*screen);
    RaycastHit hit;
    ASSERT_TRUE(cast(5, hit));
    EXPECT_EQ(hit.object, wall);
    // The probe spans z = 1.3 to 1.7, inside the screen's 1 to 2 and well short of the wall, so
    // the hidden screen is all it could find.
    EXPECT_TRUE(world->overlap_sphere({0, 0, 1.5f}, 0.2f).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Physics, HiddenColliders,
    ::testing::Values(GoneCase{"disabled", [](SceneObject& o) { o.get_component<BoxCollider>()->set_enabled(false); }},
                      GoneCase{"inactive", [](SceneObject& o) { o.set_active(false); }}),
    CaseName());

TEST_F(PhysicsQueries, ARayStartingInsideAColliderPassesOutOfIt) {
    // The looker stands inside its own capsule; its ray finds the wall ahead.
    SceneObject* player = scene.create_object("player");
    player->add_component<CapsuleCollider>();
    // Without gravity the step leaves the capsule around the ray's origin.
    player->add_component<RigidBody>()->use_gravity = false;
    SceneObject* wall = target("wall", 1.5f);
    step();
    RaycastHit hit;
    ASSERT_TRUE(cast(2, hit));
    EXPECT_EQ(hit.object, wall);
}

TEST_F(PhysicsQueries, AHitReportsTheHitCollidersOwnObjectWhereverItsBodyTookIt) {
    // A falling body whose collider sits on a child object.
    SceneObject* crate = scene.create_object("crate");
    crate->transform().set_position({0, 5, 3});
    crate->add_component<RigidBody>();
    SceneObject* lid = scene.create_object("lid", crate);
    // The lid starts at y = 5 + 0.5 = 5.5, the height probed again at the end.
    lid->transform().set_local_position({0, 0.5f, 0});
    lid->add_component<BoxCollider>()->set_size({1, 0.2f, 1});
    step(25);  // it falls about 1.25 m

    const float lid_y = lid->transform().position().y;
    // Having dropped over 1 m, the 0.2 m thick lid has its top below 4.6, so a ray at 5.5 can meet
    // only something left behind.
    ASSERT_LT(lid_y, 5.5f - 1);
    RaycastHit hit;
    ASSERT_TRUE(world->raycast({0, lid_y, 0}, {0, 0, 1}, 5, hit));
    // The body is on the crate, but the hit must name the child that carries the collider.
    EXPECT_EQ(hit.object, lid);
    EXPECT_EQ(hit.collider, lid->get_component<BoxCollider>());
    EXPECT_FALSE(world->raycast({0, 5.5f, 0}, {0, 0, 1}, 5, hit)) << "nothing left where it started";
}

TEST_F(PhysicsQueries, OverlapSphereFindsTouchingCollidersOnTheMasksLayers) {
    SceneObject* here = box("here", {0, 0, 0}, Vec3::one(), false, false);
    // Its near face is at z = 1.2 - 0.5 = 0.7, within the probe's radius of 1.
    SceneObject* zone = box("zone", {0, 0, 1.2f}, Vec3::one(), true, false);
    SceneObject* far = box("far", {3, 0, 0}, Vec3::one(), false, false);
    far->set_layer(2);
    SceneObject* ball = scene.create_object("ball");
    // The centre is about 1.98 from the origin, more than the radii's sum of 1.5, yet its box
    // starts at 0.9 on x and y.
    ball->transform().set_position({1.4f, 1.4f, 0});  // its box reaches the probe, its shape does not
    ball->add_component<SphereCollider>()->set_radius(0.5f);

    // Comparing vectors fixes the order as well as the contents: here comes before zone.
    EXPECT_EQ(world->overlap_sphere({0, 0, 0}, 1), (std::vector<Collider*>{here->get_component<BoxCollider>(),
                                                                             zone->get_component<BoxCollider>()}));
    // A radius of 4 reaches all four colliders, so the mask alone narrows the result to far.
    EXPECT_EQ(world->overlap_sphere({0, 0, 0}, 4, LayerMask::of(2)),
              (std::vector<Collider*>{far->get_component<BoxCollider>()}));
    EXPECT_TRUE(world->overlap_sphere({0, 0, 0}, 4, LayerMask::none).empty());
}

TEST_F(PhysicsQueries, ANegativeRadiusIsAnErrorAndFindsNothing) {
    CaptureSink capture;
    // The box surrounds the probe's centre, so a radius taken without its sign would find it.
    box("here", {0, 0, 0});
    EXPECT_TRUE(world->overlap_sphere({0, 0, 0}, -1).empty());
    // The bad radius must be logged once, not merely give an empty result.
    EXPECT_EQ(capture.count(LogLevel::Error, "radius"), 1);
}

}  // namespace
}  // namespace nw::test
