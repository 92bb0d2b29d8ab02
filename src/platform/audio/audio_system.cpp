/*
 * Decides how loud each source is heard, keeps the list of sounding sources and records started
 * sounds for snapshots. frame_start passes the pause state and real time to the backend;
 * late_frame then places the listener and syncs the listed sources. A source joins the list when a
 * voice starts and leaves it once it has no voices.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/callback_guard.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/time/frame_clock.h"
#include "platform/core/engine_context.h"

namespace nw {

AudioSystem::AudioSystem() : AudioSystem(std::make_unique<NullAudioBackend>()) {}

// A null backend is replaced by the silent one, so backend_ can be used without a check.
AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() = default;

// [SECTION] the listener

void AudioSystem::listener_enabled(AudioListener& l) {
    // Looked up before the new listener is added, so it is not compared with itself. The list
    // keeps the order of enabling: when the first is disabled, the next one takes over.
    if (AudioListener* heard = listener())
        log::warningf("Two audio listeners are enabled, on '{}' and '{}'; sounds are heard at '{}'",
                      heard->object().name(), l.object().name(), heard->object().name());
    listeners_.push_back(Ref<AudioListener>(&l));
}

void AudioSystem::listener_disabled(AudioListener& l) {
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) {
        AudioListener* found = r.get();
        // Entries whose listener has been destroyed are cleared out along the way.
        return !found || found == &l;
    });
}

AudioListener* AudioSystem::listener() const {
    for (const Ref<AudioListener>& r : listeners_)
        if (AudioListener* l = r.get(); l && l->is_active_and_enabled()) return l;
    return nullptr;
}

// [SECTION] gain

float AudioSystem::distance_attenuation(float distance) {
    if (!(distance > full_volume_distance)) return 1;  // NaN too: rather loud than lost
    // Gain falls with the inverse of distance: at 4 times full_volume_distance it is 0.25. At the
    // limit itself both branches give 1, so there is no jump.
    return full_volume_distance / distance;
}

float AudioSystem::gain_of(const AudioSource& source) const {
    if (source.mute) return 0;
    const float volume = std::isfinite(source.volume) ? clamp01(source.volume) : 0.0f;
    float gain = volume * source.engine().audio_volume();
    const float blend = std::isfinite(source.spatial_blend) ? clamp01(source.spatial_blend) : 0.0f;
    if (blend > 0) {
        if (const AudioListener* l = listener()) {
            const float d = distance(source.transform().position(), l->transform().position());
            // The blend weighs an unattenuated part against an attenuated one: blend 0.5 with
            // attenuation 0.5 gives 0.5 + 0.25 = 0.75. Without a listener, distance has no effect.
            gain *= (1 - blend) + blend * distance_attenuation(d);
        }
    }
    return clamp01(gain * player_volume(source.music));
}

void AudioSystem::set_player_volumes(float music, float effects) {
    // A value that is not finite counts as full volume, unlike a source's own volume, which
    // becomes 0.
    music_volume_ = std::isfinite(music) ? clamp01(music) : 1.0f;
    effects_volume_ = std::isfinite(effects) ? clamp01(effects) : 1.0f;
}

// [SECTION] the frame

void AudioSystem::sound_started(const AudioSource& source, const AudioClip& clip, bool main, float scale) {
    // When the record is full the newest sounds are counted, not stored, so the earliest ones
    // since the last take are kept.
    if (sounds_.size() >= max_kept_sounds) {
        ++dropped_sounds_;
        return;
    }
    SoundEvent e;
    e.frame = source.engine().clock().frame_count();
    e.kind = !main ? "one_shot" : source.destroy_when_done_ ? "clip_at_point" : "play";
    e.clip = clip.name();
    e.object = source.object().instance_id();
    e.position = source.transform().position();
    // The volume asked for, not the one heard: 0.8 with scale 0.5 is recorded as 0.4, whatever the
    // mute, distance or player volume.
    e.volume = source.volume * scale;
    sounds_.push_back(std::move(e));
}

void AudioSystem::add_to_snapshot(nlohmann::json& snapshot) {
    long long dropped = 0;
    nlohmann::json list = nlohmann::json::array();
    // Taking the sounds empties the record, so each one appears in a single snapshot. The call
    // also fills dropped, which is why that is written after the loop.
    for (const SoundEvent& e : take_sounds(&dropped))
        list.push_back({{"frame", e.frame},
                        {"kind", e.kind},
                        {"clip", e.clip},
                        {"object", e.object},
                        {"position", {e.position.x, e.position.y, e.position.z}},
                        {"volume", e.volume}});
    snapshot["sounds"] = std::move(list);
    snapshot["sounds_dropped"] = dropped;
}

std::vector<SoundEvent> AudioSystem::take_sounds(long long* dropped) {
    if (dropped) *dropped = dropped_sounds_;
    // The count starts over even when the caller passes null and does not read it.
    dropped_sounds_ = 0;
    return std::exchange(sounds_, {});
}

void AudioSystem::add_sounding(AudioSource& source) {
    // listed_on_ keeps a source with several voices from being listed, and so synced, more than
    // once.
    if (source.listed_on_ == this) return;
    source.listed_on_ = this;
    sounding_.push_back(Ref<AudioSource>(&source));
}

void AudioSystem::frame_start(Scene& scene) {
    EngineContext& engine = scene.engine();
    // The pause goes first, so that a paused backend does not advance its voices by this frame's
    // time.
    backend_->pause_all(engine.audio_paused());
    backend_->update(engine.clock().unscaled_delta_time());
}

void AudioSystem::late_frame(Scene& scene) {
    // Sent again because the pause state may have changed since frame_start.
    backend_->pause_all(scene.engine().audio_paused());
    if (const AudioListener* l = listener())
        backend_->set_listener(l->transform().position(), l->transform().rotation());
    // Syncing calls nothing outside the audio code and destroys only temporaries (at the end
    // of the frame), so the list cannot change under the loop.
    std::erase_if(sounding_, [&](const Ref<AudioSource>& r) {
        AudioSource* s = r.get();
        if (!s) return true;  // destroyed: its teardown stops its voices
        guarded(s, "audio", [&] { s->sync(*this); });
        if (!s->voices_.empty()) return false;
        // Must be cleared when the source leaves the list, or add_sounding would take it as still
        // listed and its next voice would not be synced.
        s->listed_on_ = nullptr;
        if (s->destroy_when_done_) s->scene().destroy(s->object());
        return true;
    });
}

}  // namespace nw
