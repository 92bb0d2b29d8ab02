#pragma once
// AudioBackend: what the audio system asks of a sound output. The system decides every voice's
// gain (source volume, listener volume, mute, distance) and hands over the final values; the
// backend plays samples and keeps each voice's playback position on its own clock.
//
// Headless runs use NullAudioBackend (silent, positions in real time); the window uses a
// backend on a real sound device.

#include <cstdint>

#include "platform/core/math.h"

namespace nw {

class AudioClip;

// 0 is no voice.
using VoiceId = std::uint32_t;

struct VoiceSettings {
    float volume = 1;         // final gain, 0 to 1: distance attenuation is already in it
    float pitch = 1;          // playback rate, above 0
    bool loop = false;
    bool positional = false;  // heard from `position` (panning only; the gain holds the distance)
    Vec3 position;
};

struct VoiceStatus {
    bool sounding = false;  // false once a voice that does not loop has reached its clip's end
    float time = 0;         // seconds into the clip
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts `clip` at `time` seconds; 0 when no voice could be had. A voice started while
    // everything is paused starts paused. The clip outlives the voice (assets live for the run).
    virtual VoiceId start_voice(const AudioClip& clip, float time, const VoiceSettings& settings) = 0;
    // Silences and forgets the voice, whether it still sounds or has ended; unknown ids are ignored.
    virtual void stop_voice(VoiceId voice) = 0;
    virtual void set_voice_volume(VoiceId voice, float volume) = 0;
    virtual void set_voice_pitch(VoiceId voice, float pitch) = 0;
    virtual void set_voice_looping(VoiceId voice, bool loop) = 0;
    virtual void set_voice_position(VoiceId voice, bool positional, Vec3 position) = 0;
    // Pauses or resumes one voice (a source's own pause), apart from the global pause.
    virtual void set_voice_paused(VoiceId voice, bool paused) = 0;
    // Moves the playback position (0 to the clip's length).
    virtual void set_voice_time(VoiceId voice, float time) = 0;
    virtual VoiceStatus voice_status(VoiceId voice) const = 0;

    // The listener's pause: while set, no voice advances.
    virtual void pause_all(bool paused) = 0;
    virtual void set_listener(Vec3 position, Quat rotation) = 0;
    // Once a frame, at its start: `real_dt` seconds of real time have passed since the last call.
    virtual void update(float real_dt) = 0;
};

}  // namespace nw
