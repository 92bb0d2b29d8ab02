// ColliderFields and bodies as scene data writes them; bad sizes; world bounds; which body a
// collider belongs to.

#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/core/log.h"
#include "platform/scenes/scene_loader.h"
#include "support/case_name.h"

namespace nw::test {
namespace {

class ColliderFields : public PhysicsTest {
protected:
    static void SetUpTestSuite() {
        type_of<BoxCollider>();
        type_of<SphereCollider>();
        type_of<CapsuleCollider>();
        type_of<RigidBody>();
    }
    int load(std::string_view objects) {
        const std::string text = std::string(R"({"scene": "PhysicsTest", "objects": [)") + std::string(objects) + "]}";
        return load_scene_json(scene, text, "PhysicsTest.json", {});
    }
};

TEST_F(ColliderFields, SceneDataNamesTheirFields) {
    ASSERT_EQ(load(R"(
        {"id": "door", "components": [
            {"type": "BoxCollider", "size": [2, 3, 0.2], "center": [0, 1.5, 0], "is_trigger": true},
            {"type": "SphereCollider", "radius": 0.25},
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "direction": 2},
            {"type": "RigidBody", "mass": 70, "drag": 0.5, "angular_drag": 1, "use_gravity": false,
             "is_kinematic": true, "freeze_rotation": true, "freeze_rotation_y": true}]})"),
              0);
    SceneObject* door = scene.find_by_scene_id("door");
    auto* boxc = door->get_component<BoxCollider>();
    EXPECT_EQ(boxc->size(), (Vec3{2, 3, 0.2f}));
    EXPECT_EQ(boxc->center(), (Vec3{0, 1.5f, 0}));
    EXPECT_TRUE(boxc->is_trigger());
    EXPECT_EQ(door->get_component<SphereCollider>()->radius(), 0.25f);
    auto* capsule = door->get_component<CapsuleCollider>();
    EXPECT_EQ(capsule->height(), 1.8f);
    EXPECT_EQ(capsule->direction(), 2);
    auto* rb = door->get_component<RigidBody>();
    EXPECT_EQ(rb->mass, 70);
    EXPECT_EQ(rb->drag, 0.5f);
    EXPECT_FALSE(rb->use_gravity);
    EXPECT_TRUE(rb->is_kinematic && rb->freeze_rotation && rb->freeze_rotation_y && !rb->freeze_rotation_x);
    EXPECT_TRUE(world->is_registered(*boxc));
}

TEST_F(ColliderFields, DefaultsAreAUnitBoxAndHalfMetreRoundShapes) {
    SceneObject* o = scene.create_object("o");
    EXPECT_EQ(o->add_component<BoxCollider>()->size(), Vec3::one());
    EXPECT_EQ(o->add_component<SphereCollider>()->radius(), 0.5f);
    auto* capsule = o->add_component<CapsuleCollider>();
    EXPECT_EQ(capsule->radius(), 0.5f);
    EXPECT_EQ(capsule->height(), 2);
    EXPECT_EQ(capsule->direction(), 1);
    auto* rb = o->add_component<RigidBody>();
    EXPECT_EQ(rb->mass, 1);
    EXPECT_EQ(rb->drag, 0);
    EXPECT_EQ(rb->angular_drag, 0.05f);
    EXPECT_TRUE(rb->use_gravity);
    EXPECT_FALSE(rb->is_kinematic);
    EXPECT_EQ(world->gravity(), (Vec3{0, -9.81f, 0}));
}

// A bad value is one error line naming the scene, object and field; the absolute value is used.
struct BadField {
    const char* component;
    const char* json;
    const char* field;
    Vec3 bounds_size;
};

class BadFields : public ColliderFields, public ::testing::WithParamInterface<BadField> {};

TEST_P(BadFields, AreReportedOnceAndReplaced) {
    CaptureSink capture;
    const BadField& p = GetParam();
    load(std::string(R"({"id": "crate", "components": [{"type": ")") + p.component + "\", " + p.json + "}]}");
    step(3);
    EXPECT_EQ(capture.count(LogLevel::Error), 1);
    const std::string line = capture.texts(LogLevel::Error).at(0);
    EXPECT_NE(line.find("PhysicsTest"), std::string::npos) << line;
    EXPECT_NE(line.find("crate"), std::string::npos) << line;
    EXPECT_NE(line.find(std::string("'") + p.field + "'"), std::string::npos) << line;
    auto* c = scene.find_by_scene_id("crate")->get_component<Collider>();
    EXPECT_TRUE(approx_equal(c->bounds().size(), p.bounds_size, 1e-5f));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, BadFields,
    ::testing::Values(BadField{"BoxCollider", R"("size": [-2, 1, 1])", "size", {2, 1, 1}},
                      BadField{"SphereCollider", R"("radius": -1)", "radius", {2, 2, 2}},
                      BadField{"CapsuleCollider", R"("height": -3)", "height", {1, 3, 1}},
                      BadField{"CapsuleCollider", R"("direction": 7)", "direction", {1, 2, 1}}),
    [](const auto& param_info) { return std::string(param_info.param.component) + "_" + param_info.param.field; });

TEST_F(ColliderFields, ABodyWithoutAPositiveMassIsReportedAndWeighsOne) {
    CaptureSink capture;
    SceneObject* o = box("crate", {0, 0, 0});
    auto* rb = o->add_component<RigidBody>();
    rb->mass = 0;
    rb->add_force({0, 0, 3}, ForceMode::Impulse);
    EXPECT_EQ(capture.count(LogLevel::Error, "'mass'"), 1);
    EXPECT_EQ(rb->mass, 1);
    EXPECT_EQ(rb->velocity(), (Vec3{0, 0, 3}));
}

struct BoundsCase {
    const char* name;
    void (*make)(SceneObject&);
    Bounds expected;
};

class WorldBounds : public ColliderFields, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(WorldBounds, FollowScaleTurnAndCentre) {
    SceneObject* o = scene.create_object("o");
    o->transform().set_position({1, 0, 0});
    GetParam().make(*o);
    const Bounds b = o->get_component<Collider>()->bounds();
    EXPECT_TRUE(approx_equal(b.min, GetParam().expected.min, 1e-4f)) << b.min.x << " " << b.min.y << " " << b.min.z;
    EXPECT_TRUE(approx_equal(b.max, GetParam().expected.max, 1e-4f)) << b.max.x << " " << b.max.y << " " << b.max.z;
}

INSTANTIATE_TEST_SUITE_P(
    Physics, WorldBounds,
    ::testing::Values(
        // Scaled 2 along x, then turned 90 degrees about y: local +x points along world -z.
        BoundsCase{"scaled_turned_box",
                   [](SceneObject& o) {
                       o.transform().set_local_scale({2, 1, 1});
                       o.transform().set_euler_angles({0, 90, 0});
                       o.add_component<BoxCollider>()->set_center({0.5f, 0, 0});
                   },
                   {{0.5f, -0.5f, -2}, {1.5f, 0.5f, 0}}},
        // A sphere takes the largest scale.
        BoundsCase{"scaled_sphere",
                   [](SceneObject& o) {
                       o.transform().set_local_scale({1, 3, 1});
                       o.add_component<SphereCollider>();
                   },
                   {{-0.5f, -1.5f, -1.5f}, {2.5f, 1.5f, 1.5f}}},
        BoundsCase{"capsule_along_z",
                   [](SceneObject& o) { o.add_component<CapsuleCollider>()->set_direction(2); },
                   {{0.5f, -0.5f, -1}, {1.5f, 0.5f, 1}}}),
    CaseName());

TEST_F(ColliderFields, BelongToTheNearestEnabledBodyAbove) {
    SceneObject* cart = scene.create_object("cart");
    auto* rb = cart->add_component<RigidBody>();
    SceneObject* wheel = scene.create_object("wheel", cart);
    auto* c = wheel->add_component<SphereCollider>();
    EXPECT_EQ(c->attached_body(), rb);
    rb->set_enabled(false);
    EXPECT_EQ(c->attached_body(), nullptr);
    auto* own = wheel->add_component<RigidBody>();
    rb->set_enabled(true);
    EXPECT_EQ(c->attached_body(), own);
}

TEST_F(ColliderFields, AColliderOfADisabledBodyStaysWhereItIs) {
    SceneObject* crate = box("crate", {0, 5, 0});
    auto* rb = crate->add_component<RigidBody>();
    step(10);
    const float y = crate->transform().position().y;
    ASSERT_LT(y, 5);
    rb->set_enabled(false);
    step(10);
    EXPECT_EQ(crate->transform().position().y, y);
    RaycastHit hit;
    EXPECT_TRUE(world->raycast({0, y, -5}, {0, 0, 1}, 10, hit)) << "still solid, now static";
}

}  // namespace
}  // namespace nw::test
