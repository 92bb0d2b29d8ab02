/*
 * Plays each voice as one OpenAL source, fed from a buffer that voices of the same clip share.
 * start_voice() makes the source and files it under a VoiceId, which the other voice methods look
 * up; an unknown id is ignored. A voice can be held by its own pause or by pause_all(), and it
 * sounds again only when neither holds it. Both ways of opening go through with_context(), which
 * must make the context current before any al call.
 */
#include "frontend/openal_backend.h"

#include <algorithm>
#include <cmath>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fmt/format.h>

#include "platform/audio/audio_clip.h"

namespace nw::frontend {

namespace {

ALCdevice* as_device(void* d) { return static_cast<ALCdevice*>(d); }

// Our axes are left-handed (z forward); OpenAL's right-handed (-z forward).
void to_al(Vec3 v, float out[3]) {
    // The point (1, 2, 3) becomes (1, 2, -3).
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

}  // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::open(std::string& error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no sound device could be opened";
        return nullptr;
    }
    return with_context(device, nullptr, "the sound device refused a context", error);
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::with_context(void* device_handle, const int* attributes,
                                                           const char* refused, std::string& error) {
    auto* device = static_cast<ALCdevice*>(device_handle);
    ALCcontext* context = alcCreateContext(device, attributes);
    // Either step can fail, and only the second leaves a context to destroy. The context goes
    // before its device, which this method owns from the moment it is called.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = refused;
        return nullptr;
    }
    std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
    b->device_ = device;
    b->context_ = context;
    alDistanceModel(AL_NONE);
    return b;
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::open_loopback(int sample_rate, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    // These two belong to an extension, so they are looked up at run time instead of being linked.
    auto open_loop = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = open_loop ? open_loop(nullptr) : nullptr;
    if (!device || !render) {
        error = "the OpenAL loopback device could not be opened";
        return nullptr;
    }
    // Pairs of key and value, ended by 0. The stereo float format must match what render()
    // allocates: two floats a frame.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sample_rate, 0};
    auto b = with_context(device, attributes, "the OpenAL loopback device refused a context", error);
    if (!b) return nullptr;
    b->loopback_ = true;
    b->render_samples_ = reinterpret_cast<void (*)(void*, void*, int)>(render);
    return b;
}

// The order matters: OpenAL won't delete a buffer while a source still uses it, both deletions
// need the context current, and the context must be released before it is destroyed and its device
// closed.
OpenAlBackend::~OpenAlBackend() {
    for (auto& [id, v] : voices_) alDeleteSources(1, &v.source);
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(static_cast<ALCcontext*>(context_));
    if (device_) alcCloseDevice(as_device(device_));
}

// Converts a clip on its first use and afterwards returns the same buffer. The key is the clip's
// address, so a clip must stay in place, unchanged, while this backend lives.
unsigned OpenAlBackend::buffer_of(const AudioClip& clip) {
    if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
    std::vector<short> pcm(clip.samples().size());
    std::transform(clip.samples().begin(), clip.samples().end(), pcm.begin(), [](float s) {
        // The clamp keeps loud samples from overflowing a short: 1.5 gives 32767, 0.5 gives 16384
        // and -1 gives -32767.
        return static_cast<short>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
    });
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // OpenAL copies the samples, so pcm can go when the method returns. The size is in bytes: 2000
    // samples are 4000 bytes.
    alBufferData(buffer, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(short)), clip.sample_rate());
    buffers_.emplace(&clip, buffer);
    return buffer;
}

// Returns 0 when no source can be made; real ids count up from 1, so 0 stands for no voice.
VoiceId OpenAlBackend::start_voice(const AudioClip& clip, float time, const VoiceSettings& s) {
    ALuint source = 0;
    alGetError();  // an error left by an earlier call is not this one's
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;  // no source to spare: nothing plays
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer_of(clip)));
    const VoiceId id = next_id_++;
    // Entered before the setters below, since they find the source through its id.
    voices_[id] = {source, false};
    set_voice_volume(id, s.volume);
    set_voice_pitch(id, s.pitch);
    set_voice_looping(id, s.loop);
    set_voice_position(id, s.positional, s.position);
    alSourcef(source, AL_SEC_OFFSET, std::clamp(time, 0.0f, clip.length()));
    alSourcePlay(source);
    // Started and then paused, because resume_if_free() picks up only sources in the paused state;
    // one that was never started would stay silent after pause_all(false).
    if (all_paused_) alSourcePause(source);
    return id;
}

// Nothing else removes a single voice, so one that has played to its end keeps its source until
// this is called.
void OpenAlBackend::stop_voice(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    alSourceStop(it->second.source);
    alDeleteSources(1, &it->second.source);
    voices_.erase(it);
}

void OpenAlBackend::set_voice_volume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) alSourcef(it->second.source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

void OpenAlBackend::set_voice_pitch(VoiceId voice, float pitch) {
    // OpenAL accepts only a pitch above zero, so zero, negative and non-finite values play at
    // normal speed.
    if (auto it = voices_.find(voice); it != voices_.end())
        alSourcef(it->second.source, AL_PITCH, pitch > 0 && std::isfinite(pitch) ? pitch : 1.0f);
}

void OpenAlBackend::set_voice_looping(VoiceId voice, bool loop) {
    if (auto it = voices_.find(voice); it != voices_.end()) alSourcei(it->second.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlBackend::set_voice_position(VoiceId voice, bool positional, Vec3 position) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    const ALuint s = it->second.source;
    float p[3] = {0, 0, 0};
    if (positional) to_al(position, p);
    // An unpositioned voice sits on the listener: heard from nowhere in particular.
    alSourcei(s, AL_SOURCE_RELATIVE, positional ? AL_FALSE : AL_TRUE);
    alSourcefv(s, AL_POSITION, p);
}

void OpenAlBackend::resume_if_free(const Voice& v) {
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    // Playing a stopped source would start it again from the beginning, so only a paused one is
    // resumed.
    if (state == AL_PAUSED && !v.paused && !all_paused_) alSourcePlay(v.source);
}

void OpenAlBackend::set_voice_paused(VoiceId voice, bool paused) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // The flag is kept even when the source isn't playing. A voice paused during pause_all(true)
    // therefore stays silent after pause_all(false), until its own pause is lifted.
    it->second.paused = paused;
    if (paused) {
        ALint state = 0;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) alSourcePause(it->second.source);
    } else {
        resume_if_free(it->second);
    }
}

void OpenAlBackend::set_voice_time(VoiceId voice, float time) {
    if (auto it = voices_.find(voice); it != voices_.end()) alSourcef(it->second.source, AL_SEC_OFFSET, std::max(0.0f, time));
}

VoiceStatus OpenAlBackend::voice_status(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return {};
    ALint state = 0;
    ALfloat offset = 0;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    alGetSourcef(it->second.source, AL_SEC_OFFSET, &offset);
    // A paused voice still counts as active, so a pause can't be mistaken for the end of the clip.
    return {state == AL_PLAYING || state == AL_PAUSED, offset};
}

void OpenAlBackend::pause_all(bool paused) {
    if (paused == all_paused_) return;
    // Set before the loop, because resume_if_free() reads it and would otherwise resume nothing.
    all_paused_ = paused;
    for (auto& [id, v] : voices_) {
        if (paused) {
            ALint state = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) alSourcePause(v.source);
        } else {
            resume_if_free(v);
        }
    }
}

void OpenAlBackend::set_listener(Vec3 position, Quat rotation) {
    float p[3], at[3], up[3];
    to_al(position, p);
    to_al(rotation * Vec3::forward(), at);
    to_al(rotation * Vec3::up(), up);
    // OpenAL wants the forward vector first and then up. With no rotation this is (0, 0, -1, 0, 1,
    // 0).
    const float orientation[6] = {at[0], at[1], at[2], up[0], up[1], up[2]};
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlBackend::update(float) {
    // OpenAL keeps its own clock on the device; nothing to advance here.
}

// 480 frames give 960 floats. Without a loopback device the result is silence of the same length,
// and a count of zero or less gives an empty vector.
std::vector<float> OpenAlBackend::render(int frames) {
    std::vector<float> out(static_cast<size_t>(std::max(0, frames)) * 2);
    if (loopback_ && frames > 0) render_samples_(device_, out.data(), frames);
    return out;
}

}  // namespace nw::frontend
