/*
 * Turns calls such as Play and PlayOneShot into backend voices and keeps a record of each in
 * voices_. A started voice puts the source on the audio system's list; the system then calls sync,
 * which drops ended voices, reads back the main voice's time and sends changed settings. playing_
 * is derived from voices_ and paused_, so the operations that change either finish with
 * update_playing. time_ follows the main voice while there is one and otherwise holds the position
 * where Play will start.
 */
#include "platform/audio/audio_source.h"

#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/core/engine_context.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace nw {

void AudioSource::describe(Describe<AudioSource>& d) {
    d.field("clip", &AudioSource::clip);
    d.field("volume", &AudioSource::volume);
    d.field("pitch", &AudioSource::pitch);
    d.field("spatial_blend", &AudioSource::spatial_blend);
    d.field("loop", &AudioSource::loop);
    d.field("play_on_awake", &AudioSource::play_on_awake);
    d.field("mute", &AudioSource::mute);
    d.field("music", &AudioSource::music);
    d.state("playing", &AudioSource::playing_);
    d.state("time", &AudioSource::time_);
    d.op("Play", &AudioSource::Play);
    d.op("Stop", &AudioSource::Stop);
    d.op("Pause", &AudioSource::Pause);
    d.op("UnPause", &AudioSource::UnPause);
    // PlayOneShot is overloaded, so the casts pick which form each entry binds; PlayClipOnce has
    // one form and needs none.
    d.op("PlayOneShot", static_cast<void (AudioSource::*)()>(&AudioSource::PlayOneShot));
    d.op("PlayOneShot", static_cast<void (AudioSource::*)(AudioClip*, float)>(&AudioSource::PlayOneShot));
    d.op("PlayOneShot", &AudioSource::PlayClipOnce);
}

AudioSource::~AudioSource() {
    // Normally on_disable has stopped them; a source destroyed before it was ever enabled
    // (inside a batch) still may hold voices.
    if (!voices_.empty()) stop_voices(false);
}

// [SECTION] checks

AudioSystem* AudioSource::system() const { return engine().service<AudioSystem>(); }

// Each problem is one bit in reported_, which is not cleared here, so a source logs each kind
// once. Play and set_time share NoClip: whichever meets the missing clip first is the one
// reported.
void AudioSource::report_once(Problem problem, const std::string& message) {
    if (reported_ & problem) return;
    reported_ |= problem;
    log::errorf("AudioSource on '{}' (scene '{}'): {}", object().name(), scene().name(), message);
}

bool AudioSource::can_play(const char* operation) {
    if (!alive() || !enabled() || !object().active_in_hierarchy()) {
        report_once(NotLive, fmt::format("{} on a source that is disabled or on an inactive object; nothing plays",
                                         operation));
        return false;
    }
    if (!system()) {
        report_once(NoSystem, "the engine has no audio system; nothing plays");
        return false;
    }
    return true;
}

// [SECTION] voices

VoiceSettings AudioSource::settings_for(const AudioSystem& audio, const Voice& v) {
    VoiceSettings s;
    s.volume = clamp01(audio.gain_of(*this) * v.scale);
    s.pitch = pitch;
    // The negated test catches NaN, and isfinite catches infinity. The field itself is left as
    // written; only the value sent becomes 1.
    if (!(pitch > 0) || !std::isfinite(pitch)) {
        report_once(BadPitch, fmt::format("pitch {} must be above 0; playing at 1", pitch));
        s.pitch = 1;
    }
    // One-shots ignore the loop field, so they end by themselves.
    s.loop = v.main && loop;
    s.positional = std::isfinite(spatial_blend) && spatial_blend > 0;
    s.position = transform().position();
    return s;
}

// The voice is recorded only once the backend has given it an id, so voices_ holds no entry for a
// failed start. The caller runs update_playing afterwards.
void AudioSource::start_voice(AudioSystem& audio, const AudioClip& c, float at, float scale, bool main) {
    Voice v;
    v.clip = &c;
    v.scale = scale;
    v.main = main;
    v.sent = settings_for(audio, v);
    v.id = audio.backend().start_voice(c, at, v.sent);
    if (v.id == 0) return;  // the output has no voice to spare: nothing plays
    // A one-shot started on a paused source is held with the others until UnPause or Play. Play
    // clears paused_ before it gets here, so its main voice is not held.
    if (paused_) audio.backend().set_voice_paused(v.id, true);
    voices_.push_back(v);
    audio.add_sounding(*this);
    audio.sound_started(*this, c, main, scale);
}

// Drops the records even when there is no audio system to tell. Leaves time_, paused_ and playing_
// to the caller.
void AudioSource::stop_voices(bool main_only) {
    AudioSystem* audio = system();
    std::erase_if(voices_, [&](const Voice& v) {
        if (main_only && !v.main) return false;
        if (audio) audio->backend().stop_voice(v.id);
        return true;
    });
}

void AudioSource::update_playing() {
    // A source with no voices left cannot stay paused; otherwise the next one-shot would start
    // held.
    if (voices_.empty()) paused_ = false;
    playing_ = !voices_.empty() && !paused_;
}

void AudioSource::sync(AudioSystem& audio) {
    AudioBackend& out = audio.backend();
    std::erase_if(voices_, [&](Voice& v) {
        const VoiceStatus status = out.voice_status(v.id);
        // Code may assign the public clip field without set_clip, so the main voice is compared
        // with it here. One-shots keep the clip they were started with.
        const bool clip_changed = v.main && v.clip != clip.get();  // the field was written
        if (!status.sounding || clip_changed) {
            out.stop_voice(v.id);
            // Back to 0, so that the next Play starts from the beginning and not from where the
            // clip ended.
            if (v.main) time_ = 0;
            return true;
        }
        if (v.main) time_ = status.time;
        // Computed afresh each time because gain depends on the listener, the distance and the
        // volumes as well as on this source's fields. Only differences from the last sent values
        // go to the backend.
        const VoiceSettings s = settings_for(audio, v);
        if (s.volume != v.sent.volume) out.set_voice_volume(v.id, s.volume);
        if (s.pitch != v.sent.pitch) out.set_voice_pitch(v.id, s.pitch);
        if (s.loop != v.sent.loop) out.set_voice_looping(v.id, s.loop);
        if (s.positional != v.sent.positional || s.position != v.sent.position)
            out.set_voice_position(v.id, s.positional, s.position);
        v.sent = s;
        return false;
    });
    update_playing();
}

// [SECTION] operations

void AudioSource::Play() {
    if (!can_play("Play")) return;
    if (!clip) {
        report_once(NoClip, "Play without a clip; nothing plays");
        return;
    }
    AudioSystem& audio = *system();
    bool restart = false;
    // Must be read before stop_voices removes the main voice. With time_ at 3 and no main voice,
    // Play starts at 3; a second Play while that voice exists starts at 0.
    for (const Voice& v : voices_) restart = restart || v.main;
    const float at = restart ? 0.0f : time_;
    stop_voices(true);
    if (paused_) {
        paused_ = false;
        // Only one-shots are left in the list at this point; they go on from where they were held.
        for (const Voice& v : voices_) audio.backend().set_voice_paused(v.id, false);
    }
    start_voice(audio, *clip.get(), at, 1, true);
    time_ = at;
    update_playing();
}

void AudioSource::Stop() {
    stop_voices(false);
    time_ = 0;
    paused_ = false;
    update_playing();
}

void AudioSource::Pause() {
    // With no voices there is nothing to hold, so the call is ignored and a later Play is
    // unaffected.
    if (voices_.empty() || paused_) return;
    paused_ = true;
    if (AudioSystem* audio = system())
        for (const Voice& v : voices_) audio->backend().set_voice_paused(v.id, true);
    update_playing();
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (AudioSystem* audio = system())
        for (const Voice& v : voices_) audio->backend().set_voice_paused(v.id, false);
    update_playing();
}

void AudioSource::PlayOneShot(AudioClip* one_shot, float volume_scale) {
    if (!can_play("PlayOneShot")) return;
    if (!one_shot) {
        report_once(NoOneShotClip, "PlayOneShot without a clip; nothing plays");
        return;
    }
    // A scale of 1.5 plays at 1, while NaN or infinity plays at 0.
    const float scale = std::isfinite(volume_scale) ? clamp01(volume_scale) : 0.0f;
    start_voice(*system(), *one_shot, 0, scale, false);
    update_playing();
}

void AudioSource::PlayOneShot() {
    if (!clip) {
        report_once(NoOneShotClip, "PlayOneShot without a clip; nothing plays");
        return;
    }
    PlayOneShot(clip.get(), 1);
}

void AudioSource::set_time(float seconds) {
    if (!clip) {
        report_once(NoClip, fmt::format("time set to {} without a clip; ignored", seconds));
        return;
    }
    const float length = clip.get()->length();
    float at = seconds;
    if (!std::isfinite(at) || at < 0 || at > length) {
        // For a clip of 2 s, 5 becomes 2 and -1 becomes 0; NaN and infinity become 0.
        at = std::isfinite(at) ? clamp(at, 0.0f, length) : 0.0f;
        report_once(BadTime, fmt::format("time {} is outside the clip '{}' (0 to {} s); using {}", seconds,
                                         clip.get()->name(), length, at));
    }
    // Stored even without a main voice, as the position where the next Play starts.
    time_ = at;
    if (AudioSystem* audio = system())
        for (const Voice& v : voices_)
            if (v.main) audio->backend().set_voice_time(v.id, at);
}

void AudioSource::set_clip(AudioClip* new_clip) {
    // Setting the same clip again leaves the main voice and its time untouched.
    if (new_clip == clip.get()) return;
    stop_voices(true);
    clip = AssetRef<AudioClip>(new_clip);
    time_ = 0;
    update_playing();
}

float AudioSource::audible_volume() const {
    if (paused_) return 0;
    for (const Voice& v : voices_)
        if (v.main) return v.sent.volume;
    return 0;
}

// [SECTION] lifecycle

void AudioSource::on_enable() {
    update_playing();  // run-time state copied with a template or given in scene data means nothing here
    if (play_on_awake && clip) Play();
}

void AudioSource::on_disable() {
    stop_voices(false);
    // Enabling the source again therefore starts its clip from the beginning, not from where it
    // was cut off.
    time_ = 0;
    update_playing();
}

// [SECTION] a clip at a point

SceneObject* play_clip_at_point(Scene& scene, AudioClip* clip, Vec3 position, float volume) {
    if (!clip) {
        log::errorf("play_clip_at_point in scene '{}' without a clip; nothing plays", scene.name());
        return nullptr;
    }
    SceneObject* o = scene.create_object(fmt::format("One shot audio ({})", clip->name()));
    o->transform().set_position(position);
    auto* source = o->add_component<AudioSource>();
    // The clip is set after add_component, so an on_enable run from there finds none and starts
    // nothing. The fields and the position must be in place before Play, which computes the first
    // gain from them; destroy_when_done_ also decides the kind of sound event recorded.
    source->clip = AssetRef<AudioClip>(clip);
    source->volume = volume;
    source->spatial_blend = 1;
    source->destroy_when_done_ = true;
    source->Play();
    // Play returns nothing, so a failed start shows only here; the object would otherwise stay
    // behind silent.
    if (!source->is_playing()) {
        scene.destroy(*o);
        return nullptr;
    }
    return o;
}

}  // namespace nw
