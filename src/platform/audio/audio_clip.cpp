/*
 * Fills a clip's sample buffer from a sound file, a tone description or samples handed over in
 * code. tone runs the same finish_load as a loaded asset, with a report function that writes to
 * the log, while from_samples checks its input and sets the buffer itself.
 */
#include "platform/audio/audio_clip.h"

#include <cmath>

#include "platform/core/log.h"

namespace nw {

void AudioClip::describe(Describe<AudioClip>& d) {
    d.field("file", &AudioClip::file);
    d.field("generate", &AudioClip::generate);
}

std::unique_ptr<AudioClip> AudioClip::tone(const ToneDescription& tone) {
    auto clip = std::make_unique<AudioClip>();
    clip->generate.given = true;
    clip->generate.tone = tone;
    clip->finish_load([](std::string_view path, std::string_view message) {
        log::errorf("AudioClip made in code: {}: {}", path, message);
    });
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::from_samples(std::vector<float> samples, int sample_rate, int channels) {
    auto clip = std::make_unique<AudioClip>();
    std::string problem;
    // The channel count is checked first because the modulo below divides by it. Five samples in
    // stereo fail, since 5 % 2 leaves half a frame.
    if (channels != 1 && channels != 2)
        problem = fmt::format("{} channels; only mono and stereo play", channels);
    else if (sample_rate <= 0)
        problem = fmt::format("a sample rate of {}", sample_rate);
    else if (samples.empty() || samples.size() % static_cast<size_t>(channels) != 0)
        problem = fmt::format("{} samples do not make whole frames of {} channels", samples.size(), channels);
    if (!problem.empty()) {
        log::errorf("AudioClip made in code: {}; using one silent frame", problem);
        // Rate and channel count are replaced too, so the single sample makes one whole mono
        // frame.
        samples.assign(1, 0.0f);
        sample_rate = tone::sample_rate;
        channels = 1;
    }
    // NaN and infinite samples become silence; finite ones outside -1 to 1 pass unchanged.
    for (float& s : samples)
        if (!std::isfinite(s)) s = 0;
    clip->samples_ = std::move(samples);
    clip->sample_rate_ = sample_rate;
    clip->channels_ = channels;
    return clip;
}

bool AudioClip::finish_load(const std::function<void(std::string_view, std::string_view)>& report) {
    // Reset before anything can fail, so a failed load leaves an empty mono clip rather than the
    // samples of an earlier load.
    samples_.clear();
    sample_rate_ = tone::sample_rate;
    channels_ = 1;
    if (file.given && generate.given) {
        report("", "give either \"file\" or \"generate\", not both");
        return false;
    }
    if (file.given) {
        if (!file.readable) return false;
        sound_file::Decoded decoded;
        if (!sound_file::read(file.resolved, file.path, decoded, [&](std::string_view m) { report("/file", m); }))
            return false;
        samples_ = std::move(decoded.samples);
        sample_rate_ = decoded.sample_rate;
        channels_ = decoded.channels;
        return true;
    }
    if (generate.given) {
        if (!generate.readable) return false;
        samples_ = tone::synthesize(tone::checked(generate.tone, "/generate", report));
        return true;
    }
    report("", "needs \"file\" (a sound file under the content folder) or \"generate\" (a tone description)");
    return false;
}

}  // namespace nw
