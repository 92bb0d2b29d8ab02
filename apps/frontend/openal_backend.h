#pragma once
// OpenAlBackend: the audio system's sound output on OpenAL Soft (the desktop's; LGPL, so it is
// linked dynamically and sits behind AudioBackend, where a phone build puts SDL's own audio).
// The audio system works out every gain itself (distance included), so OpenAL's own distance
// model is off and positions only pan. OpenAL's axes are right-handed (-z forward): z is
// mirrored on the way in.
//
// `open_loopback` renders into memory instead of a device, frame by frame and the same on
// every run: for tests.
//
// One at a time: OpenAL's calls go to the current context, which each backend makes its own
// when it opens.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace nw::frontend {

class OpenAlBackend : public AudioBackend {
public:
    // The default sound device, or nullptr with `error` set (no device, no driver).
    static std::unique_ptr<OpenAlBackend> open(std::string& error);
    // A loopback device of `sample_rate` Hz, stereo float, or nullptr with `error` set.
    static std::unique_ptr<OpenAlBackend> open_loopback(int sample_rate, std::string& error);
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    VoiceId start_voice(const AudioClip& clip, float time, const VoiceSettings& settings) override;
    void stop_voice(VoiceId voice) override;
    void set_voice_volume(VoiceId voice, float volume) override;
    void set_voice_pitch(VoiceId voice, float pitch) override;
    void set_voice_looping(VoiceId voice, bool loop) override;
    void set_voice_position(VoiceId voice, bool positional, Vec3 position) override;
    void set_voice_paused(VoiceId voice, bool paused) override;
    void set_voice_time(VoiceId voice, float time) override;
    VoiceStatus voice_status(VoiceId voice) const override;
    void pause_all(bool paused) override;
    void set_listener(Vec3 position, Quat rotation) override;
    void update(float real_dt) override;

    // Loopback only: the next `frames` stereo frames, interleaved.
    std::vector<float> render(int frames);

private:
    OpenAlBackend() = default;
    // A backend on `device` with a current context made with `attributes`; on failure the
    // device is closed and `error` says `refused`.
    static std::unique_ptr<OpenAlBackend> with_context(void* device, const int* attributes, const char* refused,
                                                       std::string& error);
    struct Voice {
        unsigned source = 0;
        bool paused = false;
    };
    unsigned buffer_of(const AudioClip& clip);
    void resume_if_free(const Voice& v);

    void* device_ = nullptr;
    void* context_ = nullptr;
    bool loopback_ = false;
    bool all_paused_ = false;
    VoiceId next_id_ = 1;
    std::unordered_map<VoiceId, Voice> voices_;
    std::unordered_map<const AudioClip*, unsigned> buffers_;  // clips live for the run
    void (*render_samples_)(void*, void*, int) = nullptr;
};

}  // namespace nw::frontend
