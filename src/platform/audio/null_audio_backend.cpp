/*
 * Plays voices by arithmetic alone, in a table keyed by id. start_voice, set_voice_time and update
 * all pass the new time through clamp_time, which wraps it or marks the voice ended, so a stored
 * time stays within its clip. The setters do nothing for an id that is not in the table.
 */
#include "platform/audio/null_audio_backend.h"

#include <cmath>

#include "platform/audio/audio_clip.h"

namespace nw {

NullAudioBackend::Voice* NullAudioBackend::find(VoiceId voice) {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

void NullAudioBackend::clamp_time(Voice& v) {
    if (!std::isfinite(v.time) || v.time < 0) v.time = 0;
    if (v.time < v.length) return;
    // Time is at or past the length here, so an empty clip ends even when set to loop; fmod by a
    // length of 0 would give NaN.
    if (!(v.length > 0)) {
        v.time = 0;
        v.ended = true;
        return;
    }
    if (v.settings.loop) {
        // One step can cover several passes of a short loop: 5.5 s in a 2 s clip becomes 1.5 s.
        v.time = std::fmod(v.time, v.length);
    } else {
        v.time = v.length;
        v.ended = true;
    }
}

VoiceId NullAudioBackend::start_voice(const AudioClip& clip, float time, const VoiceSettings& settings) {
    const VoiceId id = next_id_++;
    Voice& v = voices_[id];
    v.length = clip.length();
    v.time = time;
    v.settings = settings;
    clamp_time(v);
    return id;
}

void NullAudioBackend::stop_voice(VoiceId voice) { voices_.erase(voice); }

void NullAudioBackend::set_voice_volume(VoiceId voice, float volume) {
    if (Voice* v = find(voice)) v->settings.volume = volume;
}

void NullAudioBackend::set_voice_pitch(VoiceId voice, float pitch) {
    if (Voice* v = find(voice)) v->settings.pitch = pitch;
}

void NullAudioBackend::set_voice_looping(VoiceId voice, bool loop) {
    if (Voice* v = find(voice)) v->settings.loop = loop;
}

void NullAudioBackend::set_voice_position(VoiceId voice, bool positional, Vec3 position) {
    if (Voice* v = find(voice)) {
        v->settings.positional = positional;
        v->settings.position = position;
    }
}

void NullAudioBackend::set_voice_paused(VoiceId voice, bool paused) {
    if (Voice* v = find(voice)) v->paused = paused;
}

void NullAudioBackend::set_voice_time(VoiceId voice, float time) {
    if (Voice* v = find(voice)) {
        v->time = time;
        // Cleared before clamping, so a finished voice runs again unless the new time also lies at
        // the end of a clip that does not loop.
        v->ended = false;
        clamp_time(*v);
    }
}

VoiceStatus NullAudioBackend::voice_status(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return {};
    return {!it->second.ended, static_cast<float>(it->second.time)};
}

const VoiceSettings* NullAudioBackend::settings(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second.settings;
}

void NullAudioBackend::set_listener(Vec3 position, Quat rotation) {
    listener_position_ = position;
    listener_rotation_ = rotation;
}

void NullAudioBackend::update(float real_dt) {
    // Written as !(real_dt > 0) so that NaN is turned away along with zero and negative steps.
    if (paused_all_ || !(real_dt > 0) || !std::isfinite(real_dt)) return;
    for (auto& [id, v] : voices_) {
        if (v.ended || v.paused) continue;
        v.time += static_cast<double>(real_dt) * v.settings.pitch;
        clamp_time(v);
    }
}

}  // namespace nw
