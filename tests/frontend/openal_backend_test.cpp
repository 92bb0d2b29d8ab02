// Sound on OpenAL Soft, rendered through its loopback device so every run hears the same
// samples: positional voices pan to the side they are on, volume and the global pause silence
// them, and a clip that does not loop ends.

#include <gtest/gtest.h>

#include <cmath>

#include "frontend/openal_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"

namespace nw::frontend {
namespace {

constexpr int rate = 48000;

struct Energy {
    double left = 0, right = 0;
};

Energy energy_of(const std::vector<float>& stereo) {
    Energy e;
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
        e.left += stereo[i] * stereo[i];
        e.right += stereo[i + 1] * stereo[i + 1];
    }
    return e;
}

std::unique_ptr<AudioClip> tone(float seconds) {
    ToneDescription t;
    t.seconds = seconds;
    t.volume = 0.5f;
    t.attack = 0;
    t.release = 0;
    return AudioClip::tone(t);
}

class OpenAl : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        backend = OpenAlBackend::open_loopback(rate, error);
        if (!backend) GTEST_SKIP() << error;
        backend->set_listener({0, 0, 0}, Quat::identity());  // facing +z: +x is to the right
    }
    std::unique_ptr<OpenAlBackend> backend;
};

TEST_F(OpenAl, APositionalVoiceIsHeardFromItsSide) {
    const auto clip = tone(1);
    struct Case {
        Vec3 at;
        Quat listener;
        bool right_louder;
        const char* why;
    } cases[] = {
        {{2, 0, 0}, Quat::identity(), true, "to the right of a listener facing +z"},
        {{-2, 0, 0}, Quat::identity(), false, "to the left"},
        {{2, 0, 0}, Quat::from_euler({0, 180, 0}), false, "the listener turned round: now on the left"},
        {{0, 0, -2}, Quat::from_euler({0, 90, 0}), true, "behind the start: right of a listener facing +x"},
    };
    for (const Case& c : cases) {
        backend->set_listener({0, 0, 0}, c.listener);
        VoiceSettings s;
        s.positional = true;
        s.position = c.at;
        const VoiceId v = backend->start_voice(*clip, 0, s);
        ASSERT_NE(v, 0u);
        const Energy e = energy_of(backend->render(rate / 10));
        EXPECT_GT(e.left + e.right, 1.0) << c.why;
        if (c.right_louder) {
            EXPECT_GT(e.right, e.left * 2) << c.why;
        } else {
            EXPECT_GT(e.left, e.right * 2) << c.why;
        }
        backend->stop_voice(v);
    }
}

// OpenAL fades a change of gain in over its next mixing block (no click): what comes after
// that block is what the change sounds like.
void settle(OpenAlBackend& backend) { backend.render(rate / 50); }

TEST_F(OpenAl, VolumeAndTheGlobalPauseSilenceAVoiceThatGoesOnAfter) {
    const auto clip = tone(2);
    const VoiceId v = backend->start_voice(*clip, 0, {});
    const double full = energy_of(backend->render(rate / 10)).left;
    ASSERT_GT(full, 1.0);
    backend->set_voice_volume(v, 0);
    settle(*backend);
    EXPECT_LT(energy_of(backend->render(rate / 10)).left, full * 1e-3);
    backend->set_voice_volume(v, 1);
    backend->pause_all(true);
    settle(*backend);
    const float paused_at = backend->voice_status(v).time;
    EXPECT_LT(energy_of(backend->render(rate / 10)).left, full * 1e-3);
    EXPECT_TRUE(backend->voice_status(v).sounding) << "paused, not ended";
    EXPECT_FLOAT_EQ(backend->voice_status(v).time, paused_at) << "time stands still while paused";
    backend->pause_all(false);
    settle(*backend);
    EXPECT_GT(energy_of(backend->render(rate / 10)).left, full * 0.5);
}

TEST_F(OpenAl, AClipThatDoesNotLoopEndsAndALoopingOneGoesOn) {
    const auto clip = tone(0.05f);
    VoiceSettings looping;
    looping.loop = true;
    const VoiceId once = backend->start_voice(*clip, 0, {});
    const VoiceId loop = backend->start_voice(*clip, 0, looping);
    backend->render(rate / 5);  // four times the clip's length
    EXPECT_FALSE(backend->voice_status(once).sounding);
    EXPECT_TRUE(backend->voice_status(loop).sounding);
    EXPECT_FALSE(backend->voice_status(12345).sounding) << "an unknown voice";
}

// The whole way from a scene's source to the device: the audio system on OpenAL, the
// player's music volume on a music source, the effects volume on everything else.
TEST_F(OpenAl, TheGamesSoundsReachTheDeviceAtThePlayersVolumes) {
    struct Case {
        bool music;
        float music_volume, effects_volume;
        double energy;  // of the sound at full volume; energy goes with the square of the gain
        const char* why;
    } cases[] = {
        {true, 0.5f, 1, 0.25, "music at half its volume"},
        {true, 1, 0, 1, "the effects volume leaves music alone"},
        {false, 0, 0.5f, 0.25, "an effect at half"},
        {false, 1, 0, 0, "effects off"},
    };
    const auto clip = tone(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string error;
        auto device = OpenAlBackend::open_loopback(rate, error);
        ASSERT_TRUE(device) << error;
        OpenAlBackend* out = device.get();
        Engine engine;
        Scene& scene = engine.reset_scene("Heard");
        if (FrameService* silent = engine.service<AudioSystem>()) engine.remove_service(silent);
        auto* audio = static_cast<AudioSystem*>(engine.add_service(std::make_unique<AudioSystem>(std::move(device))));
        auto* source = scene.create_object("speaker")->add_component<AudioSource>();
        source->clip = AssetRef<AudioClip>(clip.get());
        source->music = c.music;
        source->Play();
        engine.run_frames(1);
        settle(*out);
        const double full = energy_of(out->render(rate / 10)).left;
        ASSERT_GT(full, 1.0);
        audio->set_player_volumes(c.music_volume, c.effects_volume);
        engine.run_frames(1);
        settle(*out);
        EXPECT_NEAR(energy_of(out->render(rate / 10)).left / full, c.energy, 0.02);
    }
}

}  // namespace
}  // namespace nw::frontend
