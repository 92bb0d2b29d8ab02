#include "platform/ui/text_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace nw {

namespace {

constexpr std::array<std::string_view, 4> plain_tags = {"<b>", "</b>", "<i>", "</i>"};
constexpr std::array<std::string_view, 2> closing_tags = {"</color>", "</size>"};
constexpr std::array<std::string_view, 2> valued_tags = {"<color=", "<size="};

// The length of the rich-text tag at the start of `rest`, or 0 when none starts there.
size_t tag_length(std::string_view rest) {
    for (std::string_view t : plain_tags)
        if (rest.starts_with(t)) return t.size();
    for (std::string_view t : closing_tags)
        if (rest.starts_with(t)) return t.size();
    for (std::string_view t : valued_tags) {
        if (!rest.starts_with(t)) continue;
        const size_t close = rest.find('>', t.size());
        // A value is needed, and a tag never spans a line.
        if (close == std::string_view::npos || close == t.size()) return 0;
        if (rest.substr(0, close).find('\n') != std::string_view::npos) return 0;
        return close + 1;
    }
    return 0;
}

constexpr float fit_slack = 1e-3f;  // rounding of summed advances

class LineBreaker {
public:
    LineBreaker(const FontFace& face, const TextLayoutInput& in, TextBlock& out)
        : face_(face), in_(in), out_(out), space_(face.advance(U' ', in.size)) {}

    void paragraph(std::string_view text) {
        const bool wrap = in_.horizontal == HorizontalOverflow::Wrap && in_.box.x > 0 && std::isfinite(in_.box.x);
        if (!wrap) {
            out_.lines.push_back({std::string(text), face_.width(text, in_.size)});
            return;
        }
        line_.clear();
        width_ = 0;
        has_word_ = false;
        size_t start = 0;
        while (true) {
            const size_t space = text.find(' ', start);
            word(text.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
            if (space == std::string_view::npos) break;
            start = space + 1;
        }
        out_.lines.push_back({line_, width_});
    }

private:
    void word(std::string_view w) {
        const float ww = face_.width(w, in_.size);
        if (has_word_) {
            if (width_ + space_ + ww <= in_.box.x + fit_slack) {
                line_ += ' ';
                line_ += w;
                width_ += space_ + ww;
                return;
            }
            out_.lines.push_back({line_, width_});
        }
        has_word_ = true;
        if (ww <= in_.box.x + fit_slack) {
            line_ = std::string(w);
            width_ = ww;
            return;
        }
        // Too wide on its own: as many characters per line as fit, at least one.
        line_.clear();
        width_ = 0;
        for (size_t pos = 0; pos < w.size();) {
            const size_t begin = pos;
            const float cw = face_.advance(next_codepoint(w, pos), in_.size);
            if (!line_.empty() && width_ + cw > in_.box.x + fit_slack) {
                out_.lines.push_back({line_, width_});
                line_.clear();
                width_ = 0;
            }
            line_.append(w.substr(begin, pos - begin));
            width_ += cw;
        }
    }

    const FontFace& face_;
    const TextLayoutInput& in_;
    TextBlock& out_;
    float space_;
    std::string line_;
    float width_ = 0;
    bool has_word_ = false;
};

}  // namespace

std::string strip_rich_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            if (size_t n = tag_length(text.substr(i))) {
                i += n;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

void break_lines(const FontFace& face, std::string_view plain, const TextLayoutInput& in, TextBlock& out) {
    out.lines.clear();
    const float spacing = std::isfinite(in.line_spacing) ? in.line_spacing : 1.0f;
    out.line_height = face.line_height(in.size) * spacing;
    LineBreaker breaker(face, in, out);
    size_t start = 0;
    while (true) {
        const size_t end = plain.find('\n', start);
        std::string_view para = plain.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        breaker.paragraph(para);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (in.vertical == VerticalOverflow::Truncate && out.line_height > 0 && std::isfinite(in.box.y)) {
        const float fitting = std::floor((std::max(in.box.y, 0.0f) + fit_slack) / out.line_height);
        if (fitting < static_cast<float>(out.lines.size())) out.lines.resize(static_cast<size_t>(fitting));
    }
}

std::vector<Vec2> place_lines(const TextBlock& block, Vec2 min, Vec2 max, TextAlignment alignment) {
    const float block_height = block.line_height * static_cast<float>(block.lines.size());
    float top = max.y;
    if (vertical_part(alignment) == 1) top = (min.y + max.y + block_height) * 0.5f;
    if (vertical_part(alignment) == 2) top = min.y + block_height;
    std::vector<Vec2> corners;
    corners.reserve(block.lines.size());
    for (size_t i = 0; i < block.lines.size(); ++i) {
        const float w = block.lines[i].width;
        float x = min.x;
        if (horizontal_part(alignment) == 1) x = (min.x + max.x - w) * 0.5f;
        if (horizontal_part(alignment) == 2) x = max.x - w;
        corners.push_back({x, top - block.line_height * static_cast<float>(i)});
    }
    return corners;
}

}  // namespace nw
