// Snapshots hold the whole state: the store, class-wide instances, local transforms with
// quaternions, body velocities, shared materials' colours, the cursor and the engine's globals.

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/notification.h"
#include "platform/physics/rigid_body.h"
#include "platform/engine/register_types.h"
#include "platform/render/material.h"
#include "platform/scenes/snapshot.h"

namespace nw::test {
namespace {

// Builds a small scene with known values, turns it into JSON with snapshot_scene before any frame
// has run, and compares the parts with what was set. Warden exists to fill a class-wide instance:
// creating the component stores it in the static Instance, which the snapshot then lists under
// "Warden.Instance". Exactly representable values are compared with ==, while transforms and
// velocities go through expect_near. At the end the Warden's object is destroyed and a second
// snapshot is taken after one frame.
struct Warden : Component {
    NW_COMPONENT(Warden)
    static inline SingleInstance<Warden> Instance;
    void on_create() override { Instance.replace(this); }
};
void Warden::describe(Describe<Warden>&) {}

// Goes through float so the expected numbers carry the same rounding as float colour channels. The
// test's 0.5 and 0.25 are exact in either width, so == on the arrays holds.
json near_array(std::initializer_list<double> values) { return json(std::vector<float>(values.begin(), values.end())); }

// The ASSERT lines return from this helper only, so the calling test goes on to its next check.
// The size check must come before the loop, which indexes got by the position in want.
void expect_near(const json& got, std::initializer_list<double> want, const char* what) {
    ASSERT_TRUE(got.is_array()) << what << ": " << got;
    ASSERT_EQ(got.size(), want.size()) << what;
    size_t i = 0;
    // The index is advanced inside the comparison, so the failure message subtracts one to name
    // the element just compared.
    for (double w : want) EXPECT_NEAR(got[i++].get<double>(), w, 1e-5) << what << "[" << i - 1 << "]";
}

TEST(Snapshot, HoldsStoreInstancesLocalTransformsVelocityMaterialsAndGlobals) {
    register_platform_types();
    CaptureSink capture;
    Engine engine;
    Scene& scene = engine.reset_scene("Ward");
    SceneObject* room = scene.create_object("Room");
    room->transform().set_local_position({10, 0, 0});
    room->transform().set_local_euler_angles({0, 90, 0});
    SceneObject* crate = scene.create_object("Crate");
    // The crate's own rotation is never set. With false its local rotation stays the identity and
    // the room's turn shows up only in its world rotation, which the quaternion checks below rely
    // on.
    crate->set_parent(room, false);
    crate->transform().set_local_position({1, 2, 3});
    crate->transform().set_local_scale({2, 2, 2});
    RigidBody* body = crate->add_component<RigidBody>();
    body->use_gravity = false;
    body->set_velocity({0, 0, 4});
    body->set_angular_velocity({0, 1, 0});
    Warden* warden = scene.create_object("Warden")->add_component<Warden>();
    engine.store().set_int("Currency", 1500);
    engine.store().set_int("Door_A", 1);
    engine.assets().add<Material>("rust", Material::make(Color{0.5f, 0.25f, 0, 1}));
    engine.set_audio_volume(0.5f);
    engine.set_quality_level(2);
    engine.input().cursor_visible = false;

    // No frame has run yet, so no physics step has had a chance to change the velocities set
    // above.
    const json snap = snapshot_scene(engine);
    EXPECT_EQ(snap["store"], json({{"Currency", 1500}, {"Door_A", 1}}));
    EXPECT_EQ(snap["instances"]["Warden.Instance"],
              json({{"object", warden->object().instance_id()}, {"component", "Warden"}}));
    EXPECT_EQ(snap["materials"]["rust"]["color"], near_array({0.5, 0.25, 0, 1}));
    EXPECT_EQ(snap["globals"]["audio_volume"], 0.5);
    EXPECT_EQ(snap["globals"]["quality_level"], 2);
    EXPECT_EQ(snap["globals"]["cursor_visible"], false);
    EXPECT_EQ(snap["globals"]["cursor_lock"], "None");
    EXPECT_EQ(snap["globals"]["screen_size"], json::array({engine.screen_width(), engine.screen_height()}));

    // Points into snap, which is const and outlives the pointer, so it stays valid to the end of
    // the test.
    const json* object = nullptr;
    for (const json& o : snap["objects"])
        if (o["name"] == "Crate") object = &o;
    ASSERT_NE(object, nullptr);
    expect_near((*object)["local_position"], {1, 2, 3}, "local position");
    expect_near((*object)["local_scale"], {2, 2, 2}, "local scale");
    expect_near((*object)["local_quaternion"], {0, 0, 0, 1}, "local rotation");
    // The room's turn of 90 degrees about y: the world rotation is that quaternion.
    const double half = std::sqrt(0.5);
    expect_near((*object)["quaternion"], {0, half, 0, half}, "world rotation");
    // Turning local (1, 2, 3) by 90 degrees about y gives (3, 2, -1); adding the room's (10, 0, 0)
    // gives (13, 2, -1).
    expect_near((*object)["position"], {13, 2, -1}, "world position");
    const json& rigid = (*object)["components"][0];
    ASSERT_EQ(rigid["type"], "RigidBody");
    expect_near(rigid["state"]["velocity"], {0, 0, 4}, "velocity");
    expect_near(rigid["state"]["angular_velocity"], {0, 1, 0}, "angular velocity");

    // An instance whose component is destroyed reads null.
    scene.destroy(warden->object());
    engine.run_frames(1);
    EXPECT_TRUE(snapshot_scene(engine)["instances"]["Warden.Instance"].is_null());
}

}  // namespace
}  // namespace nw::test
