/*
 * Turns a sound asset's file entry into a path, and a file into interleaved float samples. The
 * codec's load only checks the path and joins it to the content folder; read opens the file, picks
 * a decoder by its first four bytes and then applies the rules both formats share. A decoder
 * returns false only after reporting, and returns true for channel counts it will not decode so
 * that read can report them. Each failure therefore gives one report and leaves the output empty.
 */
#include "platform/audio/sound_file.h"

#include <SDL_audio.h>
#include <SDL_rwops.h>
// Declarations only: libstb holds the decoder itself.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include <fmt/format.h>

#include "platform/core/plain_name.h"

namespace nw {

namespace {

// The asset library reads <content>/assets; sound files are named from <content>.
std::filesystem::path content_dir_of(const AssetLibrary* library) {
    // Without a library the folder is empty, and a path joined to it stays relative as written.
    if (!library) return {};
    std::filesystem::path assets = library->dir();
    // For a path with a trailing slash, parent_path removes just the slash, so a second call is
    // needed to reach "content".
    if (!assets.has_filename()) assets = assets.parent_path();  // "content/assets/"
    return assets.parent_path();
}

}  // namespace

// A refused entry keeps `given` true with `readable` false and `resolved` empty, which tells it
// apart from an entry that was null.
void FieldCodec<SoundFilePath>::load(SoundFilePath& f, const json& v, LoadContext& ctx, const std::string& path) {
    f = SoundFilePath{};
    if (v.is_null()) return;
    f.given = true;
    if (!v.is_string()) {
        f.readable = false;
        ctx.error(path, fmt::format("expected a sound file path like \"sounds/door.wav\", got {}", json_type_name(v)));
        return;
    }
    f.path = v.get<std::string>();
    // This has to come before the join: operator/ discards the content folder when its right side
    // is an absolute path.
    if (!is_plain_relative_path(f.path)) {
        f.readable = false;
        ctx.error(path, fmt::format("'{}' is not a plain path under the content folder like \"sounds/door.wav\" "
                                    "(names and '/' only, no \"..\")",
                                    f.path));
        return;
    }
    f.resolved = content_dir_of(ctx.assets()) / f.path;
}

namespace sound_file {

namespace {

// Ogg Vorbis files start with "OggS"; everything else is handed to SDL's WAV reader.
bool is_ogg(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    // A file that cannot be opened or is shorter than four bytes counts as not Ogg, so the WAV
    // reader reports it.
    return in.read(magic, 4) && std::memcmp(magic, "OggS", 4) == 0;
}

bool read_ogg(const std::filesystem::path& file, std::string_view shown_as, Decoded& out,
              const std::function<void(std::string_view)>& report) {
    int error = 0;
    std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)> v(stb_vorbis_open_filename(file.c_str(), &error, nullptr),
                                                         &stb_vorbis_close);
    if (!v) {
        report(fmt::format("cannot read sound file '{}': not a readable Ogg Vorbis file", shown_as));
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v.get());
    out.channels = info.channels;
    out.sample_rate = static_cast<int>(info.sample_rate);
    // The count is per channel, so a stereo file needs twice as many values in `pcm`.
    const unsigned frames = stb_vorbis_stream_length_in_samples(v.get());
    // Refused before decoding: a long recording is never held in memory only to be dropped.
    if (out.channels < 1 || out.channels > 2 || out.sample_rate <= 0) return true;  // the caller says why
    if (static_cast<double>(frames) / out.sample_rate > longest_seconds) {
        report(fmt::format("sound file '{}' is longer than {} seconds", shown_as, longest_seconds));
        return false;
    }
    std::vector<short> pcm(static_cast<size_t>(frames) * static_cast<size_t>(out.channels));
    // The size passed in counts single shorts, but the result counts samples per channel, hence
    // the multiplication below. A stream that decodes to less than its stated length simply yields
    // fewer samples.
    const int got = stb_vorbis_get_samples_short_interleaved(v.get(), out.channels, pcm.data(), static_cast<int>(pcm.size()));
    out.samples.resize(static_cast<size_t>(std::max(got, 0)) * static_cast<size_t>(out.channels));
    // Scales 16-bit values to the range from -1 to just under 1: 16384 becomes 0.5.
    for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = static_cast<float>(pcm[i]) / 32768.0f;
    return true;
}

bool read_wav(const std::filesystem::path& file, std::string_view shown_as, Decoded& out,
              const std::function<void(std::string_view)>& report) {
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &data, &length)) {
        report(fmt::format("cannot read sound file '{}': {}", shown_as, SDL_GetError()));
        return false;
    }
    // SDL allocated the data, so SDL has to free it, on every way out from here.
    std::unique_ptr<Uint8, void (*)(Uint8*)> owned(data, &SDL_FreeWAV);
    out.channels = spec.channels;
    out.sample_rate = spec.freq;
    if (spec.channels < 1 || spec.channels > 2) return true;  // refused by the caller, with its reason
    // Whatever the file's sample format, the samples become 32-bit floats.
    SDL_AudioCVT cvt;
    // Channels and rate are the same on both sides, so only the sample format changes.
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels, spec.freq) < 0) {
        report(fmt::format("cannot decode sound file '{}': {}", shown_as, SDL_GetError()));
        return false;
    }
    // SDL converts in place, so the buffer must hold the input length times len_mult: 1000 bytes
    // of 16-bit samples become 2000 bytes of floats. The max keeps room for the memcpy.
    std::vector<Uint8> buffer(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(buffer.data(), data, length);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        report(fmt::format("cannot decode sound file '{}': {}", shown_as, SDL_GetError()));
        return false;
    }
    // len_cvt is filled in by the conversion. Samples that already were floats skip it and keep
    // the length that was read.
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    out.samples.resize(bytes / sizeof(float));
    std::memcpy(out.samples.data(), buffer.data(), out.samples.size() * sizeof(float));
    return true;
}

}  // namespace

bool read(const std::filesystem::path& file, std::string_view shown_as, Decoded& out,
          const std::function<void(std::string_view)>& report) {
    out = Decoded{};
    // The error_code overload keeps a failed lookup from throwing; a folder is refused here too.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        report(fmt::format("cannot read sound file '{}': no such file", shown_as));
        return false;
    }
    if (!(is_ogg(file) ? read_ogg(file, shown_as, out, report) : read_wav(file, shown_as, out, report))) {
        // A decoder may have set the channels and rate before it failed.
        out = Decoded{};
        return false;
    }
    if (out.channels < 1 || out.channels > 2) {
        report(fmt::format("sound file '{}' has {} channels; only mono and stereo play", shown_as, out.channels));
        out = Decoded{};
        return false;
    }
    const size_t frames = out.samples.size() / static_cast<size_t>(out.channels);
    // The rate is tested before the length check below divides by it.
    if (out.sample_rate <= 0 || frames == 0) {
        report(fmt::format("sound file '{}' holds no sound", shown_as));
        out = Decoded{};
        return false;
    }
    // For WAV this is the only length check; for Ogg it repeats the earlier one on what was really
    // decoded.
    if (static_cast<double>(frames) / out.sample_rate > longest_seconds) {
        report(fmt::format("sound file '{}' is longer than {} seconds", shown_as, longest_seconds));
        out = Decoded{};
        return false;
    }
    // Drops an incomplete last frame: 5 stereo samples make 2 frames, so 4 are kept.
    out.samples.resize(frames * static_cast<size_t>(out.channels));
    for (float& s : out.samples)
        if (!std::isfinite(s)) s = 0;  // float files can hold them; a voice must not
    return true;
}

}  // namespace sound_file

}  // namespace nw
