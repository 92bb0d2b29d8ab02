#pragma once
// AudioSource: plays sound clips from its object. Its own clip plays on its main voice (Play,
// Stop, Pause, looping, the playback time); one-shots play on extra voices that overlap the
// main one and each other and leave the source's clip alone. Every voice of a source shares
// its volume, pitch, mute and place.
//
// Playback runs in real time, whatever the time scale, and stands still while the listener is
// paused (the engine's audio pause). The sound output is asked once a frame, at the audio step
// after the frame hooks, whether voices still sound: a clip that reaches its end stops being
// played there (a looping one wraps and goes on). What the listener hears from a voice is
// volume x the listener's volume, 0 while muted, lowered with distance by spatial_blend (see
// AudioSystem).

#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace nw {

class AudioSystem;

class AudioSource : public Component {
    NW_COMPONENT(AudioSource)

    AssetRef<AudioClip> clip;
    float volume = 1;          // 0 to 1 (values outside are clamped)
    float pitch = 1;           // playback rate, above 0
    float spatial_blend = 0;   // 0: heard the same everywhere; 1: heard from the object
    bool loop = false;
    bool play_on_awake = true; // play the clip whenever the source is enabled
    bool mute = false;
    bool music = false;        // background music: the player's music volume applies, not the effects one

    ~AudioSource() override;

    // Plays the clip on the main voice: a stopped source starts at `time` (0 unless set), a
    // playing or paused one starts over; a paused source resumes its one-shots too.
    void Play();
    // Stops every voice (one-shots too) and rewinds.
    void Stop();
    // Holds every voice where it is; UnPause goes on from there. A paused source is not playing.
    void Pause();
    void UnPause();
    // Plays `one_shot` once on a voice of its own, at volume x `volume_scale`, overlapping
    // whatever plays; the source's clip stays as it is.
    void PlayOneShot(AudioClip* one_shot, float volume_scale = 1);
    // For event lists: the source's own clip, once, overlapping.
    void PlayOneShot();
    // The bindable form: an event list names the clip.
    void PlayClipOnce(AudioClip* one_shot) { PlayOneShot(one_shot, 1); }

    // Any voice sounding and the source not paused. The listener's pause does not change it.
    bool is_playing() const { return playing_; }
    bool is_paused() const { return paused_; }
    // Seconds into the clip on the main voice; while stopped, where Play will start.
    float time() const { return time_; }
    void set_time(float seconds);
    // Makes `new_clip` the source's clip; the main voice stops if it played another one.
    void set_clip(AudioClip* new_clip);

    // Voices sounding now (the main one and one-shots).
    int voice_count() const { return static_cast<int>(voices_.size()); }
    // What the listener hears of the main voice (0 to 1), or 0 when it does not play.
    float audible_volume() const;

    void on_enable() override;
    void on_disable() override;

private:
    friend class AudioSystem;
    friend SceneObject* play_clip_at_point(Scene&, AudioClip*, Vec3, float);

    struct Voice {
        VoiceId id = 0;
        const AudioClip* clip = nullptr;
        float scale = 1;  // a one-shot's own volume
        bool main = false;
        VoiceSettings sent;  // what the sound output was last told
    };
    enum Problem : unsigned { NoClip = 1, NoSystem = 2, NotLive = 4, BadPitch = 8, BadTime = 16, NoOneShotClip = 32 };

    AudioSystem* system() const;
    bool can_play(const char* operation);
    void start_voice(AudioSystem& audio, const AudioClip& c, float at, float scale, bool main);
    void stop_voices(bool main_only);
    VoiceSettings settings_for(const AudioSystem& audio, const Voice& v);
    // At the audio step: drops voices that ended, reads the main voice's time, sends changes.
    void sync(AudioSystem& audio);
    void update_playing();
    void report_once(Problem problem, const std::string& message);

    std::vector<Voice> voices_;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    const AudioSystem* listed_on_ = nullptr;  // the audio system whose list of sounding sources holds it
    bool destroy_when_done_ = false;  // a temporary made by play_clip_at_point
    unsigned reported_ = 0;
};

// Plays `clip` once from a new object at `position` (fully positional) that destroys itself
// when the clip has ended. Returns that object, or nullptr (after an error line) when nothing
// can play.
SceneObject* play_clip_at_point(Scene& scene, AudioClip* clip, Vec3 position, float volume = 1);

}  // namespace nw
