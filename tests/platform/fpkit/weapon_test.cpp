// Weapons: the player lists the weapons under its object (hidden ones too), and scene data
// hands a weapon over with SetCarried.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/fpkit/first_person_player.h"
#include "platform/fpkit/weapon.h"
#include "platform/scenes/scene_loader.h"
#include "platform/services/ticker.h"

namespace nw::test {
namespace {

TEST(Weapons, ThePlayerListsTheWeaponsUnderItsObject) {
    Engine engine;
    Scene& scene = engine.reset_scene("Ward");
    SceneObject* body = scene.create_object("FPSPlayer");
    auto* player = body->add_component<FirstPersonPlayer>();
    SceneObject* hands = scene.create_object("hands", body);
    auto* knife = scene.create_object("knife", hands)->add_component<Weapon>();
    SceneObject* holster = scene.create_object("holster", body);
    auto* pistol = holster->add_component<Weapon>();
    holster->set_active(false);  // not drawn yet, still the player's
    scene.create_object("loose_axe")->add_component<Weapon>();

    // Vector equality checks order as well as content: the knife, two levels down under "hands",
    // comes before the pistol on the later sibling "holster". The axe is a component of the same
    // type but stands outside the body's tree, so it must not appear.
    EXPECT_EQ(player->weapons(), (std::vector<Weapon*>{knife, pistol}));
}

TEST(Weapons, SceneDataHandsAWeaponOver) {
    // The results are dropped: both calls are made for their effect, ahead of the loader meeting
    // the type names "Weapon" and "Ticker" in the JSON.
    type_of<Weapon>();
    type_of<Ticker>();
    // In place before the engine and the load, so that a failed load can print the errors it
    // logged.
    CaptureSink capture;
    Engine engine;
    Scene& scene = engine.reset_scene("Ward");
    int problems = load_scene_json(scene, R"({ "objects": [
        { "id": "knife", "components": [ { "type": "Weapon", "weapon_name": "Knife" } ] },
        { "id": "pickup", "components": [ { "type": "Ticker", "interval": 0.5, "count": 1,
            "OnTick": [ { "target": "knife#Weapon", "op": "SetCarried", "arg": true } ] } ] } ] })",
                                   "Ward.json", {});
    ASSERT_EQ(problems, 0) << ::testing::PrintToString(capture.texts(LogLevel::Error));
    auto* knife = scene.find("knife")->get_component<Weapon>();
    EXPECT_EQ(knife->weapon_name, "Knife");
    EXPECT_FALSE(knife->carried);
    // The ticker fires once, 0.5 seconds in, so 0.6 seconds takes in that tick. Until then the
    // loaded knife must read as not carried.
    engine.run_seconds(0.6);
    EXPECT_TRUE(knife->carried);
}

}  // namespace
}  // namespace nw::test
