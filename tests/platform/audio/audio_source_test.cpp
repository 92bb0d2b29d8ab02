// Audio sources: one-shots overlapping the clip, playback in real time and its end, the
// listener's pause and a source's own pause, looping, playing when enabled, stopping when
// disabled or destroyed, a clip played at a point, and what the listener hears of each voice.

#include <gtest/gtest.h>

#include <cmath>

#include "audio_rig.h"
#include "platform/core/log.h"
#include "platform/scenes/scene_loader.h"

namespace nw::test {
namespace {

// Builds a fresh AudioRig for each test or table row, starts sounds on a source, steps the engine
// by seconds or frames, and reads back playing state, clip time, voice count and audible volume.
// Sources made through the rig stay silent until a play call; the scene-data test covers starting
// on enable instead. Clip lengths and run times are chosen together, so that checks fall just
// before and just after a sound should end. The gain tests set their inputs and then run a frame
// before reading the volume, so they check what an audio step worked out.
TEST(AudioOneShot, OverlapsTheClipWithoutChangingIt) {
    AudioRig rig;
    AudioClip* music = rig.tone("music", 2);
    AudioClip* knock = rig.tone("knock", 0.5f);
    AudioSource* source = rig.source("speaker", music);
    source->Play();
    source->PlayOneShot(knock);
    rig.engine.run_seconds(0.2);
    source->PlayOneShot(knock, 0.5f);

    EXPECT_EQ(source->voice_count(), 3) << "the clip and two knocks at once";
    EXPECT_EQ(source->clip.get(), music);
    // This reaches 0.6 s. The first knock ran from 0 to 0.5 and the second runs from 0.2 to 0.7,
    // so one knock and the clip remain; the next step, to 0.8, passes the end of both knocks.
    rig.engine.run_seconds(0.4);
    EXPECT_EQ(source->voice_count(), 2) << "the first knock has ended, the second goes on";
    rig.engine.run_seconds(0.2);
    EXPECT_EQ(source->voice_count(), 1);
    EXPECT_TRUE(source->is_playing());
    EXPECT_NEAR(source->time(), 0.8f, 1e-3f) << "the knocks did not disturb the clip";
    EXPECT_EQ(source->clip.get(), music);
}

// The source has a clip, but Play is never called. So is_playing has to count one-shot voices as
// well, while audible_volume speaks for the main voice alone and reads 0 even as the knock sounds.
TEST(AudioOneShot, AloneKeepsTheSourcePlayingUntilItEnds) {
    AudioRig rig;
    AudioSource* source = rig.source("speaker", rig.tone("music", 2));
    source->PlayOneShot(rig.tone("knock", 0.5f));
    EXPECT_TRUE(source->is_playing());
    EXPECT_FLOAT_EQ(source->audible_volume(), 0.0f) << "the main voice does not play";
    rig.engine.run_seconds(0.6);
    EXPECT_FALSE(source->is_playing());
}

// The time scale must not reach audio. If it did, the 1 s clip would never end at scale 0 and
// would be over after about 0.33 s at scale 3, and the check at 0.9 s would fail for both.
TEST(AudioPlayback, EndsWithTheClipInRealTimeWhateverTheTimeScale) {
    for (float scale : {1.0f, 0.0f, 3.0f}) {
        SCOPED_TRACE(scale);
        AudioRig rig;
        rig.engine.clock().set_time_scale(scale);
        AudioSource* source = rig.source("speaker", rig.tone("moan", 1));
        source->Play();
        EXPECT_TRUE(source->is_playing()) << "playing from the call on";

        rig.engine.run_seconds(0.9);
        EXPECT_TRUE(source->is_playing());
        EXPECT_NEAR(source->time(), 0.9f, 1e-3f);
        // At 1.1 s the clip is past its end. The time then reads 0 rather than staying at 1, so a
        // finished source looks like one that was never started.
        rig.engine.run_seconds(0.2);
        EXPECT_FALSE(source->is_playing());
        EXPECT_FLOAT_EQ(source->time(), 0.0f) << "rewound at the end";
        EXPECT_EQ(source->voice_count(), 0);
    }
}

TEST(AudioPlayback, PausedTimeStandsStillAndGoesOnAfter) {
    // The listener's pause (the engine's) holds every sound but leaves its playing state; a
    // source's own pause holds that source, which then reads as not playing.
    struct Case {
        const char* name;
        // Plain function pointers are enough because the lambdas capture nothing; each gets the
        // rig and the source as arguments, since both are made anew for every row.
        void (*pause)(AudioRig&, AudioSource&);
        void (*resume)(AudioRig&, AudioSource&);
        bool playing_while_paused;
    };
    const Case cases[] = {
        {"listener", [](AudioRig& r, AudioSource&) { r.engine.set_audio_paused(true); },
         [](AudioRig& r, AudioSource&) { r.engine.set_audio_paused(false); }, true},
        {"source", [](AudioRig&, AudioSource& s) { s.Pause(); }, [](AudioRig&, AudioSource& s) { s.UnPause(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioRig rig;
        AudioSource* source = rig.source("speaker", rig.tone("moan", 1));
        source->Play();
        rig.engine.run_seconds(0.5);

        c.pause(rig, *source);
        // Three seconds is far more than the 0.5 s left in the clip, so a pause that failed to
        // hold the sound would let it end and rewind to 0 here.
        rig.engine.run_seconds(3);
        EXPECT_EQ(source->is_playing(), c.playing_while_paused);
        EXPECT_NEAR(source->time(), 0.5f, 1e-3f);

        c.resume(rig, *source);
        // Playback continues from 0.5, not from the start and not from where real time has got to:
        // 0.5 + 0.4 gives 0.9, and 0.2 s more passes the end at 1.
        rig.engine.run_seconds(0.4);
        EXPECT_TRUE(source->is_playing());
        EXPECT_NEAR(source->time(), 0.9f, 1e-3f);
        rig.engine.run_seconds(0.2);
        EXPECT_FALSE(source->is_playing());
    }
}

// After 2.2 s the loop has made four full passes of 0.5 s and is 0.2 s into the fifth, which is
// where the time is expected to stand.
TEST(AudioPlayback, ALoopWrapsUntilLoopIsCleared) {
    AudioRig rig;
    AudioSource* source = rig.source("speaker", rig.tone("hum", 0.5f));
    source->loop = true;
    source->Play();
    rig.engine.run_seconds(2.2);
    EXPECT_TRUE(source->is_playing());
    EXPECT_NEAR(source->time(), 0.2f, 1e-3f) << "2.2 s into a 0.5 s loop";

    source->loop = false;  // takes effect at the next audio step: this pass is the last
    // The position goes from 0.2 to 0.45, still inside the last pass; the next 0.1 s would reach
    // 0.55, past the end at 0.5, and with loop off the source stops there.
    rig.engine.run_seconds(0.25);
    EXPECT_TRUE(source->is_playing());
    rig.engine.run_seconds(0.1);
    EXPECT_FALSE(source->is_playing());
}

// A time set while stopped is kept by the next Play, but Play on a source that is already playing
// goes back to 0.
TEST(AudioPlayback, PlayStartsWhereTheTimeWasSetAndRestartsAPlayingClip) {
    AudioRig rig;
    AudioSource* source = rig.source("speaker", rig.tone("moan", 1));
    source->set_time(0.75f);
    source->Play();
    rig.engine.run_seconds(0.2);
    EXPECT_NEAR(source->time(), 0.95f, 1e-3f);
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    // Without the restart the clip would stand at 0.95 + 0.2 = 1.15 s, past its 1 s length, and
    // would have stopped.
    rig.engine.run_seconds(0.2);
    EXPECT_TRUE(source->is_playing()) << "started over, so 0.2 s in";
}

TEST(AudioSourceLifecycle, PlaysWhenEnabledFromSceneData) {
    AudioRig rig;
    // The tone has to be added before the scene is loaded, because the scene data refers to the
    // clip by this name.
    rig.tone("drip", 1);
    CaptureSink capture;
    const char* scene = R"({ "scene": "AudioTest", "objects": [
        { "id": "auto", "components": [ { "type": "AudioSource", "clip": "drip" } ] },
        { "id": "quiet", "components": [ { "type": "AudioSource", "clip": "drip", "play_on_awake": false } ] } ] })";
    const int problems = load_scene_json(rig.scene, scene, "AudioTest.json", {});
    ASSERT_EQ(problems, 0) << (capture.lines().empty() ? "" : capture.lines().front().text);
    auto* autoplay = rig.scene.find_by_scene_id("auto")->get_component<AudioSource>();
    auto* quiet = rig.scene.find_by_scene_id("quiet")->get_component<AudioSource>();
    EXPECT_TRUE(autoplay->is_playing());
    EXPECT_FALSE(quiet->is_playing());

    // Moves the clip away from 0 first, so that the time check after re-enabling can tell a fresh
    // start from a continued one.
    rig.engine.run_seconds(0.5);
    autoplay->object().set_active(false);
    EXPECT_FALSE(autoplay->is_playing()) << "a disabled source stops";
    autoplay->object().set_active(true);
    EXPECT_TRUE(autoplay->is_playing()) << "and plays again, from the start, when enabled";
    EXPECT_FLOAT_EQ(autoplay->time(), 0.0f);
}

// Both sounds last 5 s and the test runs two frames, so neither can end by itself; the output's
// count can fall to 0 only because the source was destroyed. The count of 2 is asserted first, or
// the final 0 would prove nothing.
TEST(AudioSourceLifecycle, ADestroyedSourceStopsItsVoices) {
    AudioRig rig;
    NullAudioBackend* output = rig.output();
    ASSERT_NE(output, nullptr) << "the engine runs another sound output headless";
    AudioSource* source = rig.source("speaker", rig.tone("moan", 5));
    source->Play();
    source->PlayOneShot(rig.tone("knock", 5));
    rig.engine.run_frames(1);
    ASSERT_EQ(output->voice_count(), 2u);

    rig.scene.destroy(source->object());
    rig.engine.run_frames(1);
    EXPECT_EQ(output->voice_count(), 0u);
}

// Play on a disabled source is refused, not put off until it is enabled. The second call is there
// to show that the error line is not repeated for the same source.
TEST(AudioSourceLifecycle, PlayingADisabledSourceIsAnError) {
    AudioRig rig;
    AudioSource* source = rig.source("speaker", rig.tone("moan", 1));
    source->set_enabled(false);
    CaptureSink capture;
    source->Play();
    source->Play();
    EXPECT_FALSE(source->is_playing());
    EXPECT_EQ(capture.count(LogLevel::Error, "AudioSource on 'speaker'"), 1) << "reported once";
}

TEST(AudioAtPoint, TheTemporaryObjectGoesWhenTheClipEnds) {
    AudioRig rig;
    SceneObject* heard = play_clip_at_point(rig.scene, rig.tone("scream", 0.5f), {3, 0, 4});
    ASSERT_NE(heard, nullptr);
    // The name is copied while the object lives. Later checks look it up by name, because the
    // pointers heard and source must not be used once the clip has ended and the object is gone.
    const std::string name = heard->name();
    auto* source = heard->get_component<AudioSource>();
    EXPECT_TRUE(source->is_playing());
    EXPECT_FLOAT_EQ(source->spatial_blend, 1.0f);
    EXPECT_TRUE(approx_equal(heard->transform().position(), {3, 0, 4}));

    // The checks sit on both sides of the 0.5 s clip: at 0.45 s the object is still there, at 0.55
    // s it has gone and the scene is empty.
    rig.engine.run_seconds(0.45);
    EXPECT_NE(rig.scene.find(name), nullptr);
    rig.engine.run_seconds(0.1);
    EXPECT_EQ(rig.scene.find(name), nullptr);
    EXPECT_EQ(rig.scene.live_object_count(), 0u);
}

TEST(AudioAtPoint, NoClipIsAnErrorAndMakesNoObject) {
    AudioRig rig;
    CaptureSink capture;
    EXPECT_EQ(play_clip_at_point(rig.scene, nullptr, {}), nullptr);
    EXPECT_EQ(capture.count(LogLevel::Error, "without a clip"), 1);
    EXPECT_EQ(rig.scene.live_object_count(), 0u);
}

TEST(AudioGain, CombinesVolumeListenerVolumeMuteAndDistance) {
    struct Case {
        const char* why;
        float volume, listener_volume;
        bool mute;
        float blend, distance;
        bool listener;
        // The expected result: volume times listener volume, or 0 when muted, times a distance
        // factor. That factor blends from 1 at blend 0 to 1 / distance at blend 1, with 1 /
        // distance held to 1 at most. For the half positional row it is 0.5 * 1 + 0.5 * 0.25 =
        // 0.625.
        float heard;
    };
    const Case cases[] = {
        {"volume alone", 0.5f, 1, false, 0, 10, true, 0.5f},
        {"times the listener's volume", 0.8f, 0.5f, false, 0, 0, true, 0.4f},
        {"muted", 1, 1, true, 0, 0, true, 0},
        {"positional, 1 / distance", 1, 1, false, 1, 4, true, 0.25f},
        {"positional, full within 1 m", 1, 1, false, 1, 0.5f, true, 1},
        {"half positional", 1, 1, false, 0.5f, 4, true, 0.625f},
        {"positional without a listener", 1, 1, false, 1, 4, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        AudioRig rig;
        // The ears stay at the default position, and the source is placed along z, so the row's
        // distance is the distance between them. Without a listener there is nothing to measure
        // from, and a positional sound is heard in full.
        if (c.listener) rig.scene.create_object("ears")->add_component<AudioListener>();
        rig.engine.set_audio_volume(c.listener_volume);
        AudioSource* source = rig.source("speaker", rig.tone("moan", 1), {0, 0, c.distance});
        source->volume = c.volume;
        source->mute = c.mute;
        source->spatial_blend = c.blend;
        source->Play();
        rig.engine.run_frames(1);
        EXPECT_NEAR(source->audible_volume(), c.heard, 1e-5f);
    }
}

TEST(AudioGain, ThePlayersMusicAndEffectsVolumesEachReachTheirOwnSoundsWhilePlaying) {
    struct Case {
        const char* why;
        bool music;
        float music_volume, effects_volume, game_volume;
        float heard;  // of a source at volume 0.8
    };
    // Heard is 0.8 times the game volume times the player volume for that kind of sound. The first
    // two rows give the other kind a different value, so using the wrong one shows: 0.8 * 0.5 is
    // 0.4, but 0.8 * 0.1 would be 0.08. Not-a-number needs its own row because it compares false
    // with everything and can slip through a plain clamp.
    const Case cases[] = {
        {"music follows the music volume", true, 0.5f, 0.1f, 1, 0.4f},
        {"an effect follows the effects volume", false, 0.1f, 0.25f, 1, 0.2f},
        {"on top of the game's own volume", true, 0.5f, 1, 0.5f, 0.2f},
        {"silenced music", true, 0, 1, 1, 0},
        {"above 1 is 1", false, 1, 3, 1, 0.8f},
        {"not a number is 1", true, std::nanf(""), 1, 1, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        AudioRig rig;
        rig.engine.set_audio_volume(c.game_volume);
        AudioSource* source = rig.source("speaker", rig.tone("moan", 5));
        source->volume = 0.8f;
        source->music = c.music;
        source->Play();
        rig.engine.run_frames(1);
        EXPECT_NEAR(source->audible_volume(), 0.8f * c.game_volume, 1e-5f) << "before the player's volumes";
        // Set only after the source has played for a frame, so the change has to reach a voice
        // that is already sounding, not just the ones started later.
        rig.audio->set_player_volumes(c.music_volume, c.effects_volume);
        rig.engine.run_frames(1);
        EXPECT_NEAR(source->audible_volume(), c.heard, 1e-5f) << "what the output is told";
    }
}

// The gain is worked out again as the engine runs rather than fixed at Play: at 2 m it is 1 / 2,
// and after the move to 10 m one frame is enough to bring it to 1 / 10.
TEST(AudioGain, FollowsTheSourceAsItMoves) {
    AudioRig rig;
    rig.scene.create_object("ears")->add_component<AudioListener>();
    AudioSource* source = rig.source("speaker", rig.tone("moan", 5), {0, 0, 2});
    source->spatial_blend = 1;
    source->Play();
    rig.engine.run_frames(1);
    EXPECT_NEAR(source->audible_volume(), 0.5f, 1e-5f);
    source->object().transform().set_position({0, 0, 10});
    rig.engine.run_frames(1);
    EXPECT_NEAR(source->audible_volume(), 0.1f, 1e-5f);
}

}  // namespace
}  // namespace nw::test
