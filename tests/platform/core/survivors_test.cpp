// Objects marked to survive scene loads: a marked child leaves its unmarked parent and survives
// on its own where it stands; a marked parent takes its children along; the new scene's objects
// of the same name are not merged with a survivor.

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/core/scene_object.h"

namespace nw::test {
namespace {

TEST(Survivors, AMarkedChildLeavesItsParentAndKeepsItsWorldPlace) {
    Engine engine;
    Scene& first = engine.reset_scene("First");
    SceneObject* cart = first.create_object("cart");
    cart->transform().set_position({5, 0, 0});
    SceneObject* lantern = first.create_object("lantern", cart);
    lantern->transform().set_local_position({0, 2, 0});
    lantern->mark_survives_scene_load();
    SceneObject* wheel = first.create_object("wheel", lantern);

    Scene& next = engine.reset_scene("Next");
    EXPECT_EQ(next.find("cart"), nullptr) << "the unmarked parent stays behind";
    ASSERT_EQ(next.find("lantern"), lantern);
    EXPECT_EQ(lantern->parent(), nullptr);
    EXPECT_EQ(lantern->transform().position(), (Vec3{5, 2, 0}));
    EXPECT_EQ(wheel->parent(), lantern) << "its own children come along";
    EXPECT_EQ(next.find("wheel"), wheel);
}

TEST(Survivors, AMarkedParentTakesItsWholeSubtreeAsItIs) {
    Engine engine;
    Scene& first = engine.reset_scene("First");
    SceneObject* rig = first.create_object("rig");
    rig->mark_survives_scene_load();
    SceneObject* arm = first.create_object("arm", rig);
    arm->mark_survives_scene_load();  // marked as well: still goes with its parent

    engine.reset_scene("Next");
    EXPECT_EQ(arm->parent(), rig);
}

TEST(Survivors, TheNewScenesObjectOfTheSameNameIsASeparateObject) {
    Engine engine;
    Scene& first = engine.reset_scene("First");
    SceneObject* kept = first.create_object("music");
    kept->mark_survives_scene_load();
    Scene& next = engine.reset_scene("Next");
    SceneObject* fresh = next.create_object("music");
    EXPECT_NE(fresh, kept);
    EXPECT_EQ(next.find("music"), kept) << "finds by name meet the survivor first";
}

}  // namespace
}  // namespace nw::test
