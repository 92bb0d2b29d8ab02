#include "platform/audio/sound_file.h"

#include <sndfile.h>

#include <cctype>
#include <cmath>
#include <memory>

#include <fmt/format.h>

namespace nw {

namespace {

// The asset library reads <content>/assets; sound files are named from <content>.
std::filesystem::path content_dir_of(const AssetLibrary* library) {
    if (!library) return {};
    std::filesystem::path assets = library->dir();
    if (!assets.has_filename()) assets = assets.parent_path();  // "content/assets/"
    return assets.parent_path();
}

}  // namespace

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
    if (!sound_file::is_plain_relative_path(f.path)) {
        f.readable = false;
        ctx.error(path, fmt::format("'{}' is not a plain path under the content folder like \"sounds/door.wav\" "
                                    "(names and '/' only, no \"..\")",
                                    f.path));
        return;
    }
    f.resolved = content_dir_of(ctx.assets()) / f.path;
}

namespace sound_file {

bool is_plain_relative_path(std::string_view path) {
    if (path.empty() || path.size() > 300) return false;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string_view name = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (name.empty() || name == "." || name == "..") return false;
        for (char c : name)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

bool read(const std::filesystem::path& file, std::string_view shown_as, Decoded& out,
          const std::function<void(std::string_view)>& report) {
    out = Decoded{};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> handle(sf_open(file.c_str(), SFM_READ, &info), &sf_close);
    if (!handle) {
        report(fmt::format("cannot read sound file '{}': {}", shown_as, sf_strerror(nullptr)));
        return false;
    }
    if (info.channels < 1 || info.channels > 2) {
        report(fmt::format("sound file '{}' has {} channels; only mono and stereo play", shown_as, info.channels));
        return false;
    }
    if (info.samplerate <= 0 || info.frames <= 0) {
        report(fmt::format("sound file '{}' holds no sound", shown_as));
        return false;
    }
    if (static_cast<double>(info.frames) / info.samplerate > longest_seconds) {
        report(fmt::format("sound file '{}' is longer than {} seconds", shown_as, longest_seconds));
        return false;
    }
    out.samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t got = sf_readf_float(handle.get(), out.samples.data(), info.frames);
    if (got <= 0) {
        report(fmt::format("cannot decode sound file '{}': {}", shown_as, sf_strerror(handle.get())));
        out = Decoded{};
        return false;
    }
    out.samples.resize(static_cast<size_t>(got) * static_cast<size_t>(info.channels));
    for (float& s : out.samples)
        if (!std::isfinite(s)) s = 0;  // float files can hold them; a voice must not
    out.sample_rate = info.samplerate;
    out.channels = info.channels;
    return true;
}

}  // namespace sound_file

}  // namespace nw
