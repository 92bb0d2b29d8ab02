#pragma once
// FontFace: the metrics of one TrueType font, read with stb_truetype: line height, ascent and
// the advance of each character at a given size. Sizes are em sizes in pixels (a size of 14
// maps the font's em square to 14 units). Widths add up advances without kerning, as the
// window's text drawing does.
//
// The built-in face is Liberation Sans, which has the metrics of the "Arial.ttf" resource the
// game asks for. Where no font file can be read, a face with plain fallback metrics stands in
// (half an em per character), so measuring always gives an answer.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace nw {

class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The face in a TrueType file, or nullptr with `error` set.
    static std::unique_ptr<FontFace> load(const std::filesystem::path& file, std::string& error);
    // Liberation Sans from the builtin folder (the game's content/fonts), else from the system's
    // fonts; the fallback face (after one error line) when neither has it.
    static const FontFace& builtin();
    // Where builtin() looks first; set it before the first text is measured.
    static void set_builtin_folder(std::filesystem::path folder);
    // Plain metrics without a font file.
    static const FontFace& fallback();

    // The file it was read from; empty for the fallback face.
    const std::string& file() const { return file_; }
    float ascent(float size) const { return ascent_ * size; }
    float descent(float size) const { return descent_ * size; }  // below the baseline, negative
    // From one baseline to the next: ascent - descent + line gap.
    float line_height(float size) const { return (ascent_ - descent_ + line_gap_) * size; }
    float advance(char32_t codepoint, float size) const;
    // UTF-8 text; bytes that are not UTF-8 count as U+FFFD.
    float width(std::string_view text, float size) const;

private:
    struct Info;
    FontFace();
    float advance_em(char32_t codepoint) const;

    std::string file_;
    std::unique_ptr<Info> info_;  // the font data and stb_truetype's view of it; null for fallback
    float ascent_ = 0.9f, descent_ = -0.2f, line_gap_ = 0.05f;  // per em
    std::array<float, 128> ascii_{};  // advances per em, looked up once
};

// Decodes one UTF-8 character at `pos` and moves past it; a bad byte is U+FFFD (one byte).
char32_t next_codepoint(std::string_view text, size_t& pos);

}  // namespace nw
