#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/callback_guard.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace nw {

AudioSystem::AudioSystem() : AudioSystem(std::make_unique<NullAudioBackend>()) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() = default;

// [SECTION] the listener

void AudioSystem::listener_enabled(AudioListener& l) {
    if (AudioListener* heard = listener())
        log::warningf("Two audio listeners are enabled, on '{}' and '{}'; sounds are heard at '{}'",
                      heard->object().name(), l.object().name(), heard->object().name());
    listeners_.push_back(Ref<AudioListener>(&l));
}

void AudioSystem::listener_disabled(AudioListener& l) {
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) {
        AudioListener* found = r.get();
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
            gain *= (1 - blend) + blend * distance_attenuation(d);
        }
    }
    return clamp01(gain);
}

// [SECTION] the frame

void AudioSystem::add_sounding(AudioSource& source) {
    if (source.listed_on_ == this) return;
    source.listed_on_ = this;
    sounding_.push_back(Ref<AudioSource>(&source));
}

void AudioSystem::frame_start(Scene& scene) {
    Engine& engine = scene.engine();
    backend_->pause_all(engine.audio_paused());
    backend_->update(engine.clock().unscaled_delta_time());
}

void AudioSystem::late_frame(Scene& scene) {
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
        s->listed_on_ = nullptr;
        if (s->destroy_when_done_) s->scene().destroy(s->object());
        return true;
    });
}

}  // namespace nw
