#pragma once
// AudioClip: a sound asset, content/assets/sounds/<name>.json. Its samples come from a sound
// file under the content folder or are generated from a tone description:
//
//   { "file": "sounds/door_creak.wav" }
//   { "generate": { "wave": "square", "frequency": 880, "seconds": 0.2, "volume": 0.5 } }
//
// Clips can also be made in code (tone, from_samples); add them to the engine's asset library
// to give them a name that scene data can use.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/sound_file.h"
#include "platform/audio/tone.h"
#include "platform/core/asset.h"
#include "platform/core/describe.h"

namespace nw {

class AudioClip : public Asset {
    NW_ASSET(AudioClip, "sounds")

    SoundFilePath file;
    ToneRequest generate;

    // A generated clip; unusable values are error lines and replaced as in a file.
    static std::unique_ptr<AudioClip> tone(const ToneDescription& tone);
    // Interleaved samples (-1 to 1) at `sample_rate` with 1 or 2 channels. Unusable input is one
    // error line and gives a clip of one silent frame.
    static std::unique_ptr<AudioClip> from_samples(std::vector<float> samples, int sample_rate, int channels);

    // Reads the file or generates the tone; false (after error lines) when there is no sound.
    bool finish_load(const std::function<void(std::string_view path, std::string_view message)>& report) override;

    // Seconds of sound: frames / sample rate.
    float length() const { return static_cast<float>(static_cast<double>(frame_count()) / sample_rate_); }
    int sample_rate() const { return sample_rate_; }
    int channels() const { return channels_; }
    size_t frame_count() const { return samples_.size() / static_cast<size_t>(channels_); }
    // Interleaved, -1 to 1.
    const std::vector<float>& samples() const { return samples_; }

private:
    std::vector<float> samples_;
    int sample_rate_ = tone::sample_rate;
    int channels_ = 1;
};

}  // namespace nw
