// The use icon (one at a time across components, shown one frame late, scaled in the centre
// box) and the sound player (clips replacing each other, one-shots overlapping, bindable by
// the clip's asset name).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "door_kit/doors/common_script.h"
#include "door_kit/hud/frame_hook.h"
#include "door_kit/hud/sound_player.h"
#include "door_kit/hud/use_icon.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/event_list.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_fixture.h"
#include "platform/ui/ui_system.h"
#include "support/case_name.h"

using namespace nw::game;
using nw::game::test::FrameHook;

namespace {

constexpr double frame_dt = 0.02;

// Members are set up in declaration order, so `engine` has to stay above `scene`, whose
// initializer calls it.
struct IconRig {
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("IconTest");
    nw::UiSystem* ui = nullptr;
    FrameHook* hook = nullptr;

    IconRig() {
        nw::type_of<CommonScript>();
        nw::type_of<UseIcon>();
        nw::type_of<FrameHook>();
        ui = &nw::test::ui_of(engine);
        engine.set_screen_size(800, 600);  // one canvas unit per pixel
        scene.create_object("player")->set_tag("Player");
        scene.create_object("level")->add_component<CommonScript>();
        hook = scene.create_object("hook")->add_component<FrameHook>();
        engine.run_frame(frame_dt);
    }
    // Registers a green sprite under the name `sprite`, the same name the test later reads back
    // from the drawn item, so each icon needs its own. No frame runs here; a new icon first meets
    // the engine in the next frame.
    UseIcon* icon(const std::string& name, const std::string& sprite, float scale = 1) {
        auto* u = scene.create_object(name)->add_component<UseIcon>();
        auto s = std::make_unique<nw::Sprite>();
        s->color = nw::Color{0, 1, 0, 1};
        u->use_image = engine.assets().add(sprite, std::move(s));
        u->scale = scale;
        return u;
    }
    // Runs `action` inside a frame through the hook, so what `images` returns afterwards is what
    // that same frame drew. The calls under test capture locals by reference, which works because
    // the frame runs before this returns.
    void frame_with(std::function<void()> action) {
        hook->action = std::move(action);
        engine.run_frame(frame_dt);
    }
    std::vector<const nw::PictureItem*> images() const { return ui->picture().of_kind(nw::PictureItem::Kind::Image); }
};

TEST(UseIcon, OneIconAtATimeAcrossComponentsShownFromTheNextFrame) {
    IconRig rig;
    UseIcon* door = rig.icon("door", "hand");
    UseIcon* pad = rig.icon("pad", "eye", 2);
    // Both icons are asked for in one frame. The second call wins, so "eye" is expected below and
    // "hand" is not drawn at all.
    rig.frame_with([&] {
        door->ShowUseImage();
        pad->ShowUseImage();
    });
    EXPECT_TRUE(rig.images().empty());  // hidden in the frame it was asked for

    rig.engine.run_frame(frame_dt);
    auto shown = rig.images();
    // An assertion that ends the test, because the lines after it index `shown[0]`.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->sprite, "eye");
    EXPECT_EQ(shown[0]->sorting_order, 0);
    // The default 100 x 100 image, scaled by 2, in the centre box.
    EXPECT_NEAR(shown[0]->rect.width, 200, 0.5);
    // The screen is 800 x 600 with one unit per pixel, so its centre is at 400, 300. Scaling must
    // leave that centre where it is.
    EXPECT_NEAR(shown[0]->rect.center().x, 400, 0.5);
    EXPECT_NEAR(shown[0]->rect.center().y, 300, 0.5);

    rig.frame_with([&] { door->HideUseImage(); });  // removes the icon that pad showed
    EXPECT_FALSE(UseIcon::current_image);
    EXPECT_TRUE(rig.images().empty());
    rig.frame_with([&] { door->HideUseImage(); });  // nothing on screen: nothing happens
}

struct SoundRig {
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("SoundTest");
    nw::AudioClip* music;
    nw::AudioClip* creak;
    nw::AudioClip* beep;
    nw::AudioSource* source;
    SoundPlayer* player;

    SoundRig() {
        nw::type_of<nw::AudioClip>();
        nw::type_of<nw::AudioSource>();
        nw::type_of<SoundPlayer>();
        // Adds the audio system only where the engine does not have one already.
        if (!engine.service<nw::AudioSystem>()) engine.add_service(std::make_unique<nw::AudioSystem>());
        music = tone("music", 5);
        creak = tone("creak", 1);
        beep = tone("beep", 1);
        nw::SceneObject* o = scene.create_object("speaker");
        source = o->add_component<nw::AudioSource>();
        // The clip the source starts with. A case that still ends on "music" shows that its calls
        // left the source's own clip alone.
        source->clip = music;
        player = o->add_component<SoundPlayer>();  // finds the source on its object at start
        engine.run_frame(frame_dt);
    }
    // The clips last at least one second and no frame runs between a case's calls and the voice
    // count, so no voice can run out before it is counted.
    nw::AudioClip* tone(const char* name, float seconds) {
        return engine.assets().add(name, nw::AudioClip::tone({.wave = nw::Waveform::Sine, .seconds = seconds}));
    }
};

struct SoundCase {
    const char* name;
    std::function<void(SoundRig&)> act;
    int voices;
    const char* clip;  // the source's clip afterwards
};
// GoogleTest finds this by argument lookup and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class SoundPlayerOps : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundPlayerOps, DriveTheSource) {
    const SoundCase& c = GetParam();
    SoundRig rig;
    c.act(rig);
    EXPECT_EQ(rig.source->voice_count(), c.voices);
    // Ends the test when the clip is null, since the next line reads the clip's name.
    ASSERT_TRUE(rig.source->clip);
    EXPECT_EQ(rig.source->clip->name(), c.clip);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundPlayerOps,
    ::testing::Values(
        SoundCase{"one_shots_overlap_and_keep_the_clip",
                  [](SoundRig& r) {
                      // Two different one-shots add one voice each: 0 + 1 + 1 = 2.
                      r.player->PlaySoundOneShot(r.creak);
                      r.player->PlaySoundOneShot(r.beep);
                  },
                  2, "music"},
        SoundCase{"one_shot_without_clip_plays_nothing", [](SoundRig& r) { r.player->PlaySoundOneShot(nullptr); }, 0,
                  "music"},
        SoundCase{"play_replaces_what_plays",
                  [](SoundRig& r) {
                      // The one-shot gives one voice; PlaySound drops it and starts its own, so
                      // the count is 1 and not 2, and the source's clip becomes "beep".
                      r.player->PlaySoundOneShot(r.creak);
                      r.player->PlaySound(r.beep);
                  },
                  1, "beep"},
        SoundCase{"play_without_clip_only_stops",
                  [](SoundRig& r) {
                      // Starts the source's own clip as well as a one-shot, so the stop has both
                      // kinds of voice to end. A null clip must not replace "music".
                      r.source->Play();
                      r.player->PlaySoundOneShot(r.creak);
                      r.player->PlaySound(nullptr);
                  },
                  0, "music"},
        SoundCase{"stop_all_stops_one_shots_too",
                  [](SoundRig& r) {
                      r.player->PlaySoundOneShot(r.creak);
                      r.player->StopAllSound();
                  },
                  0, "music"},
        SoundCase{"bound_by_the_clip_name",
                  [](SoundRig& r) {
                      nw::EventList list;
                      // Held as a plain asset pointer, so the binding has to match it to the clip
                      // parameter of the method.
                      nw::Asset* clip = r.engine.assets().get<nw::AudioClip>("creak");
                      // A failed assertion here leaves just this lambda; the checks in the test
                      // body still run and report the voice count.
                      ASSERT_TRUE(list.add_binding(*r.player, "PlaySoundOneShot", nw::ArgValue(clip)));
                      list.invoke();
                      // The second call uses the same clip, which overlaps with itself: 2 voices.
                      list.invoke();
                  },
                  2, "music"}),
    nw::test::CaseName());

// The rig's speaker stays in the scene with a working source. The bare player must not borrow it,
// hence the check that its voice count is still 0.
TEST(SoundPlayer, WithoutAnAudioSourceDoesNothing) {
    SoundRig rig;
    nw::CaptureSink capture;
    auto* bare = rig.scene.create_object("bare")->add_component<SoundPlayer>();
    // Gives the bare player the frame in which the rig's player finds its source, so
    // `audio_source` is empty because the search found nothing, not because it had yet to run.
    rig.engine.run_frame(frame_dt);
    bare->PlaySound(rig.creak);
    bare->PlaySoundOneShot(rig.creak);
    bare->StopAllSound();
    EXPECT_FALSE(bare->audio_source);
    EXPECT_EQ(rig.source->voice_count(), 0);
    EXPECT_EQ(capture.count(nw::LogLevel::Error, ""), 0);
}

}  // namespace
