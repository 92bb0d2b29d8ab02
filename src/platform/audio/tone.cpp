/*
 * Reads tone descriptions from JSON, replaces unusable values and computes samples. The codec's
 * load leaves the ranges to tone::checked, and synthesize does not test them at all, so a
 * description has to go through checked first; that bounds the number of samples allocated.
 */
#include "platform/audio/tone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include <fmt/format.h>

namespace nw {

// The defaults are the record's own initial values, so tones made in code get the same ones.
void ToneDescription::describe(Describe<ToneDescription>& d) {
    // tone::checked puts the same keys into the paths it reports, so a renamed key must change in
    // both places.
    d.field("wave", &ToneDescription::wave);
    d.field("frequency", &ToneDescription::frequency);
    d.field("seconds", &ToneDescription::seconds);
    d.field("volume", &ToneDescription::volume);
    d.field("attack", &ToneDescription::attack);
    d.field("release", &ToneDescription::release);
}

json FieldCodec<ToneRequest>::save(const ToneRequest& r) {
    return r.given ? save_record(type_of<ToneDescription>(), &r.tone) : json(nullptr);
}

void FieldCodec<ToneRequest>::load(ToneRequest& f, const json& v, LoadContext& ctx, const std::string& path) {
    f = ToneRequest{};
    if (v.is_null()) return;
    f.given = true;
    if (!v.is_object()) {
        f.readable = false;
        ctx.error(path, fmt::format("expected a tone like {{\"wave\": \"sine\", \"frequency\": 440, \"seconds\": 0.5}}, got {}",
                                    json_type_name(v)));
        return;
    }
    load_record(type_of<ToneDescription>(), &f.tone, v, ctx, path);
}

namespace tone {

ToneDescription checked(const ToneDescription& tone, const std::string& path,
                        const std::function<void(std::string_view, std::string_view)>& report) {
    const ToneDescription defaults;
    ToneDescription out = tone;
    // The range test alone would let an infinite attack or release through, hence isfinite; NaN
    // fails both. A frequency of -5 is reported and becomes 440.
    auto check = [&](float& value, float fallback, bool ok, const char* key, const std::string& rule) {
        if (ok && std::isfinite(value)) return;
        report(path + "/" + key, fmt::format("{} must be {}, got {}; using {}", key, rule, value, fallback));
        value = fallback;
    };
    check(out.frequency, defaults.frequency, out.frequency > 0 && out.frequency <= highest_frequency, "frequency",
          fmt::format("above 0 and at most {} Hz", highest_frequency));
    check(out.seconds, defaults.seconds, out.seconds > 0 && out.seconds <= longest_seconds, "seconds",
          fmt::format("above 0 and at most {} seconds", longest_seconds));
    check(out.volume, defaults.volume, out.volume >= 0 && out.volume <= 1, "volume", "between 0 and 1");
    check(out.attack, defaults.attack, out.attack >= 0, "attack", "0 or more seconds");
    check(out.release, defaults.release, out.release >= 0, "release", "0 or more seconds");
    // A sound too short for its fades fades all the way: both shrink in proportion.
    const float fades = out.attack + out.release;
    // Attack 0.3 and release 0.1 in a 0.2 s tone add up to 0.4, so both are halved, to 0.15 and
    // 0.05. The sum is taken beforehand so that both use the same ratio.
    if (fades > out.seconds) {
        out.attack *= out.seconds / fades;
        out.release *= out.seconds / fades;
    }
    return out;
}

std::vector<float> synthesize(const ToneDescription& tone) {
    // Even the shortest tone gets one frame; 0.5 s gives 22050.
    const auto frames = static_cast<size_t>(std::max(1.0, std::round(static_cast<double>(tone.seconds) * sample_rate)));
    // Taken from the rounded frame count, so the fade-out reaches zero exactly one step after the
    // last sample.
    const double duration = static_cast<double>(frames) / sample_rate;
    std::vector<float> samples(frames);
    std::uint32_t noise = 0x9E3779B9u;  // xorshift32: the same hiss on every machine
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sample_rate;
        double wave = 0;
        switch (tone.wave) {
            case Waveform::Sine: wave = std::sin(2 * std::numbers::pi * tone.frequency * t); break;
            case Waveform::Square: wave = std::fmod(tone.frequency * t, 1.0) < 0.5 ? 1 : -1; break;
            case Waveform::Noise:
                // The state must never be 0, because these shifts would then give 0 forever; from
                // any other value they cannot reach it.
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                // The divisor is half of the largest 32-bit value, which maps the state onto -1 to
                // 1.
                wave = static_cast<double>(noise) / 2147483647.5 - 1.0;
                break;
        }
        double envelope = 1;
        // The tests for > 0 avoid dividing by zero. The smaller of the two fades wins, and an
        // attack of 0.01 s reaches full level at sample 441.
        if (tone.attack > 0) envelope = std::min(envelope, t / tone.attack);
        if (tone.release > 0) envelope = std::min(envelope, (duration - t) / tone.release);
        samples[i] = static_cast<float>(wave * std::clamp(envelope, 0.0, 1.0) * tone.volume);
    }
    return samples;
}

}  // namespace tone

}  // namespace nw
