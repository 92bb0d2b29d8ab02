/*
 * Reads TrueType metrics and measures UTF-8 text with them. Metrics are stored per em and
 * multiplied by the size on request, so one face serves all sizes. ASCII advances come from a
 * table filled at load, while other characters are looked up in the font data each time. A face
 * without font data answers with fixed metrics instead.
 */
#include "platform/ui/font_face.h"

#include <fstream>
#include <vector>

#include <stb/stb_truetype.h>

#include "platform/core/log.h"
#include "platform/core/read_stream.h"

namespace nw {

namespace {

constexpr const char* builtin_name = "LiberationSans-Regular.ttf";
constexpr const char* system_folder = "/usr/share/fonts/truetype/liberation2";

std::filesystem::path& builtin_folder() {
    static std::filesystem::path folder;
    return folder;
}
constexpr float fallback_advance = 0.5f;

}  // namespace

// The stb_truetype view points into the data bytes, so they must not change or move after
// stbtt_InitFont. Holding both in one heap block lets the owning pointer move freely.
struct FontFace::Info {
    std::vector<unsigned char> data;
    stbtt_fontinfo font{};
    float em_scale = 0;  // font units to ems
};

FontFace::FontFace() { ascii_.fill(fallback_advance); }
// Defined here because Info is incomplete in the header and unique_ptr needs the full type to
// delete it.
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return nullptr;
    }
    auto info = std::make_unique<Info>();
    read_rest(in, info->data);
    // An empty file gets -1 directly, so stb_truetype is not asked to read from no data.
    const int offset = info->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(info->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info->font, info->data.data(), offset)) {
        error = "is not a TrueType font";
        return nullptr;
    }
    // For a font with 2048 units per em this is 1/2048, so an advance of 1024 units becomes 0.5
    // em.
    info->em_scale = stbtt_ScaleForMappingEmToPixels(&info->font, 1.0f);
    if (!(info->em_scale > 0)) {
        error = "has no usable em size";
        return nullptr;
    }
    std::unique_ptr<FontFace> face(new FontFace());
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info->font, &ascent, &descent, &gap);
    face->ascent_ = static_cast<float>(ascent) * info->em_scale;
    face->descent_ = static_cast<float>(descent) * info->em_scale;
    face->line_gap_ = static_cast<float>(gap) * info->em_scale;
    face->file_ = file.string();
    face->info_ = std::move(info);
    // The local info was moved from just above, so the loop must go through the face's own
    // pointer.
    for (char32_t c = 0; c < face->ascii_.size(); ++c) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&face->info_->font, static_cast<int>(c), &advance, &bearing);
        face->ascii_[c] = static_cast<float>(advance) * face->info_->em_scale;
    }
    return face;
}

const FontFace& FontFace::builtin() {
    // Runs once, and its result, even a failure, is kept for the whole run. A folder set
    // afterwards is not looked at.
    static const std::unique_ptr<FontFace> face = [] {
        std::filesystem::path file = builtin_folder() / builtin_name;
        std::error_code ec;
        // Without the empty check, the bare file name would be searched for in the working
        // directory.
        if (builtin_folder().empty() || !std::filesystem::is_regular_file(file, ec))
            file = std::filesystem::path(system_folder) / builtin_name;
        std::string error;
        auto loaded = load(file, error);
        if (!loaded)
            log::errorf("Built-in font {} {}; text is measured with plain fallback metrics", file.string(), error);
        return loaded;
    }();
    return face ? *face : fallback();
}

void FontFace::set_builtin_folder(std::filesystem::path folder) { builtin_folder() = std::move(folder); }

const FontFace& FontFace::fallback() {
    static const FontFace face;
    return face;
}

float FontFace::advance_em(char32_t codepoint) const {
    if (codepoint < ascii_.size()) return ascii_[codepoint];
    if (!info_) return fallback_advance;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info_->font, static_cast<int>(codepoint), &advance, &bearing);
    return static_cast<float>(advance) * info_->em_scale;
}

float FontFace::advance(char32_t codepoint, float size) const { return advance_em(codepoint) * size; }

float FontFace::width(std::string_view text, float size) const {
    float em = 0;
    // The loop ends because next_codepoint moves at least one byte forward each time.
    for (size_t pos = 0; pos < text.size();) em += advance_em(next_codepoint(text, pos));
    return em * size;
}

// The position must be below the text's size on entry. The lead byte gives the number of
// continuation bytes, each adding six bits: C3 A9 starts with 3, then 3 * 64 + 0x29 gives U+00E9.
char32_t next_codepoint(std::string_view text, size_t& pos) {
    constexpr char32_t bad = 0xFFFD;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        // A stray continuation byte, or a lead byte from F8 up, starts no sequence.
        ++pos;
        return bad;
    }
    if (pos + static_cast<size_t>(extra) >= text.size()) {  // cut short by the end
        ++pos;
        return bad;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char b = byte(pos + static_cast<size_t>(i));
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded
            // afresh: C3 41 gives U+FFFD and then "A".
            ++pos;
            return bad;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    pos += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace nw
