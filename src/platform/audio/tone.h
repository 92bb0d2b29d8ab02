#pragma once
// Tones: short sounds made from a description instead of a recording (a beep, a buzz, a burst
// of hiss). A sound asset gives one as {"generate": {"wave": "sine", "frequency": 440, ...}}.

#include <string>
#include <vector>

#include "platform/core/describe.h"
#include "platform/core/enum_info.h"

namespace nw {

enum class Waveform { Sine, Square, Noise };

NW_ENUM_NAMES_IN_NW(Waveform, "sine", "square", "noise");

struct ToneDescription {
    NW_RECORD(ToneDescription)
    Waveform wave = Waveform::Sine;
    float frequency = 440;  // Hz; noise ignores it
    float seconds = 0.5f;
    float volume = 0.8f;    // peak amplitude, 0 to 1
    float attack = 0.01f;   // seconds of fade-in
    float release = 0.1f;   // seconds of fade-out at the end
};

// The "generate" entry of a sound asset: whether the file gave one, and what it said.
struct ToneRequest {
    bool given = false;
    bool readable = true;  // false when it was not a description at all (already reported)
    ToneDescription tone;
};

template <>
struct FieldCodec<ToneRequest> : ValueCodecBase<ToneRequest> {
    static std::string type_name() { return "ToneDescription"; }
    static json save(const ToneRequest& r);
    static void load(ToneRequest& f, const json& v, LoadContext& ctx, const std::string& path);
};

namespace tone {

inline constexpr int sample_rate = 44100;
inline constexpr float longest_seconds = 60;
inline constexpr float highest_frequency = 20000;

// The description with each unusable value reported (at `path` + "/frequency" and so on) and
// replaced by its default. Fades longer together than the sound are shortened to fit, quietly:
// a short sound simply fades all the way.
ToneDescription checked(const ToneDescription& tone, const std::string& path,
                        const std::function<void(std::string_view path, std::string_view message)>& report);

// Mono samples at `sample_rate` of a checked description. Noise comes from a fixed seed, so
// the same description always gives the same samples.
std::vector<float> synthesize(const ToneDescription& tone);

}  // namespace tone

}  // namespace nw
