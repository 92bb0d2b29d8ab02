#pragma once
// AudioSystem: the engine's sound service, between the audio components and a sound output
// (AudioBackend; a silent NullAudioBackend unless another is given).
//
// At the start of a frame the output's clock advances by the real time the last frame took
// (not while the listener is paused), so a sound started in a frame counts from the next one.
// At frame step 6 (late_frame), after the frame hooks: voices that reached their clip's end
// are dropped (sources stop playing; temporaries from play_clip_at_point are destroyed), and
// every voice's gain, pitch, looping and place are sent to the output, with the listener.
//
// Gain of a voice: source volume x one-shot scale x listener volume, 0 while muted; with a
// spatial blend b it is multiplied by (1 - b) + b x attenuation(distance to the listener),
// where attenuation is 1 within 1 m and 1 / distance beyond. Without a listener, distance
// plays no part. Last comes the player's own volume (the window's settings, 1 unless set):
// the music volume for sources marked `music`, the effects volume for every other sound. The
// game's own volume controls (the engine's audio volume, a source's volume) never touch it.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/frame_service.h"
#include "platform/core/ref.h"

namespace nw {

class AudioSource;
class AudioListener;
class AudioClip;

// A sound started: a clip played on a source, a one-shot on it, or a clip played at a point.
struct SoundEvent {
    long long frame = 0;
    std::string kind;     // "play", "one_shot" or "clip_at_point"
    std::string clip;     // the clip's name
    int object = 0;       // instance id of the source's object
    Vec3 position;        // where the source was, in the world
    float volume = 1;     // the source's volume times a one-shot's scale
};

class AudioSystem : public FrameService {
public:
    static constexpr float full_volume_distance = 1;  // metres

    AudioSystem();
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    AudioBackend& backend() { return *backend_; }
    const AudioBackend& backend() const { return *backend_; }

    void frame_start(Scene& scene) override;
    void late_frame(Scene& scene) override;
    // "sounds": the sounds started since the last snapshot; "sounds_dropped": how many more.
    void add_to_snapshot(nlohmann::json& snapshot) override;

    // The player's music and effects volumes, each clamped to 0 to 1 (not a number is 1).
    void set_player_volumes(float music, float effects);
    float player_volume(bool music) const { return music ? music_volume_ : effects_volume_; }

    // The listener heard from, or nullptr.
    AudioListener* listener() const;
    // The gain of `source`'s voices before a one-shot's scale, 0 to 1.
    float gain_of(const AudioSource& source) const;
    static float distance_attenuation(float distance);

    // The sounds started since the last call, oldest first, and how many were left out
    // because more than `max_kept_sounds` came in between.
    std::vector<SoundEvent> take_sounds(long long* dropped = nullptr);
    static constexpr std::size_t max_kept_sounds = 4096;

private:
    friend class AudioSource;
    friend class AudioListener;
    void add_sounding(AudioSource& source);
    void sound_started(const AudioSource& source, const AudioClip& clip, bool main, float scale);
    void listener_enabled(AudioListener& listener);
    void listener_disabled(AudioListener& listener);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioSource>> sounding_;  // sources with voices, in the order they started
    std::vector<Ref<AudioListener>> listeners_;  // enabled ones, in the order they were enabled
    std::vector<SoundEvent> sounds_;
    long long dropped_sounds_ = 0;
    float music_volume_ = 1;
    float effects_volume_ = 1;
};

}  // namespace nw
