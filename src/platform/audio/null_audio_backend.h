#pragma once
// NullAudioBackend: a silent sound output for headless runs and tests. Each voice's playback
// position runs on the real (unscaled) frame time times its pitch, stands still while paused,
// wraps when looping and ends at its clip's length otherwise, so playing state and clip ends
// come out as they would on a sound device.

#include <map>

#include "platform/audio/audio_backend.h"

namespace nw {

class NullAudioBackend : public AudioBackend {
public:
    VoiceId start_voice(const AudioClip& clip, float time, const VoiceSettings& settings) override;
    void stop_voice(VoiceId voice) override;
    void set_voice_volume(VoiceId voice, float volume) override;
    void set_voice_pitch(VoiceId voice, float pitch) override;
    void set_voice_looping(VoiceId voice, bool loop) override;
    void set_voice_position(VoiceId voice, bool positional, Vec3 position) override;
    void set_voice_paused(VoiceId voice, bool paused) override;
    void set_voice_time(VoiceId voice, float time) override;
    VoiceStatus voice_status(VoiceId voice) const override;

    void pause_all(bool paused) override { paused_all_ = paused; }
    void set_listener(Vec3 position, Quat rotation) override;
    void update(float real_dt) override;

    // What a sound device would be told: the voices it knows (ended ones until stopped) and
    // their settings, and the listener. For tests and tools.
    size_t voice_count() const { return voices_.size(); }
    const VoiceSettings* settings(VoiceId voice) const;
    Vec3 listener_position() const { return listener_position_; }
    Quat listener_rotation() const { return listener_rotation_; }

private:
    struct Voice {
        double time = 0;
        double length = 0;
        VoiceSettings settings;
        bool paused = false;
        bool ended = false;
    };
    Voice* find(VoiceId voice);
    static void clamp_time(Voice& v);

    std::map<VoiceId, Voice> voices_;
    VoiceId next_id_ = 1;
    bool paused_all_ = false;
    Vec3 listener_position_;
    Quat listener_rotation_;
};

}  // namespace nw
