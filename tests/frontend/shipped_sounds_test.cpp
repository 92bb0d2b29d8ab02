// The sounds the shipped content makes: a level door's leaf rumbles while it slides open and
// shut, the wall pad beeps for a key, and each mode's music is marked as music (so the player's
// music volume, not the effects one, sets it).

#include <gtest/gtest.h>

#include <string>

#include "door_kit/access/pin_pad.h"
#include "door_kit/doors/door_main.h"
#include "door_kit/register_door_kit.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefab_instance.h"
#include "platform/engine/register_types.h"

namespace nw::frontend {
namespace {

EngineConfig content_config() {
    EngineConfig c;
    c.content_dir = NW_CONTENT_DIR;
    c.store_path = ":memory:";
    return c;
}

class ShippedSounds : public ::testing::Test {
protected:
    void SetUp() override {
        register_platform_types();
        register_door_kit_types();
    }
};

TEST_F(ShippedSounds, TheDoorsLeafSoundsWhileItSlidesOpenAndShut) {
    CaptureSink capture;
    Engine engine(content_config());
    Scene& scene = engine.reset_scene("Doors");
    SceneObject* door = instantiate_prefab(scene, "door");
    ASSERT_NE(door, nullptr);
    auto* main = door->get_component<game::DoorMain>();
    AudioSource* leaf = nullptr;
    for (SceneObject* child : door->children())
        if (child->name() == "leaf") leaf = child->get_component<AudioSource>();
    ASSERT_TRUE(main && leaf);
    main->SetDoorClosingType(game::DOOR_CLOSE_TYPE::MANUAL_CLOSE);  // closed by the test instead
    engine.run_frames(2);
    EXPECT_FALSE(leaf->is_playing()) << "silent while the door stands";
    main->TryToOpen(game::OPEN_DIRECTION::DIRECT);
    engine.run_frames(2);
    EXPECT_TRUE(leaf->is_playing()) << "opening";
    EXPECT_FALSE(leaf->music);
    engine.run_seconds(4);
    EXPECT_FALSE(leaf->is_playing()) << "the slide's sound ends";
    main->TryToClose();
    engine.run_frames(2);
    EXPECT_TRUE(leaf->is_playing()) << "closing";
    EXPECT_EQ(capture.count(LogLevel::Error), 0);
}

TEST_F(ShippedSounds, TheWallPadBeepsForAKey) {
    CaptureSink quiet;  // a pad alone, outside a level, has no PIN to check: that is said once
    Engine engine(content_config());
    Scene& scene = engine.reset_scene("Pads");
    SceneObject* pad_object = instantiate_prefab(scene, "pin_pad_wall");
    ASSERT_NE(pad_object, nullptr);
    auto* pad = pad_object->get_component<game::PINpad>();
    auto* sound = pad_object->get_component<AudioSource>();
    ASSERT_TRUE(pad && sound);
    engine.run_frames(2);
    EXPECT_EQ(sound->voice_count(), 0);
    pad->EnterDigit(1);
    engine.run_frames(1);
    EXPECT_EQ(sound->voice_count(), 1) << "the key's beep";
}

TEST_F(ShippedSounds, EachModesMusicIsMarkedAsMusic) {
    for (const char* scene_name : {"GamePlayHospital", "GamePlayForest", "GamePlayGraveyard"}) {
        SCOPED_TRACE(scene_name);
        CaptureSink capture;
        Engine engine(content_config());
        ASSERT_TRUE(engine.start_scene(scene_name));
        engine.run_frames(2);
        int music = 0;
        for (AudioSource* s : engine.scene().find_objects_of_type<AudioSource>())
            if (s->music) {
                ++music;
                EXPECT_TRUE(s->is_playing() && s->loop);
            }
        EXPECT_EQ(music, 1);
    }
}

}  // namespace
}  // namespace nw::frontend
