#pragma once
// Sound files named by sound assets ("file": "sounds/door_creak.wav"): a plain relative path
// under the content folder: WAV (read with SDL's WAV reader, any of its sample formats) or Ogg
// Vorbis (stb_vorbis), told apart by the file's first bytes. Both are permissively licensed,
// as what ships on a phone must be.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_codec.h"

namespace nw {

struct SoundFilePath {
    std::string path;                // as written
    std::filesystem::path resolved;  // the content folder joined with `path`
    bool given = false;
    bool readable = true;  // false when refused while loading (already reported)
};

template <>
struct FieldCodec<SoundFilePath> : ValueCodecBase<SoundFilePath> {
    static std::string type_name() { return "SoundFile"; }
    static json save(const SoundFilePath& f) { return f.given ? json(f.path) : json(nullptr); }
    static void load(SoundFilePath& f, const json& v, LoadContext& ctx, const std::string& path);
};

namespace sound_file {

// The longest recording a sound asset may hold; longer ones are refused, not truncated.
inline constexpr double longest_seconds = 600;

struct Decoded {
    std::vector<float> samples;  // interleaved
    int sample_rate = 0;
    int channels = 0;
};

// Reads the whole file; false after one report naming `shown_as` and the reason.
bool read(const std::filesystem::path& file, std::string_view shown_as, Decoded& out,
          const std::function<void(std::string_view message)>& report);

}  // namespace sound_file

}  // namespace nw
