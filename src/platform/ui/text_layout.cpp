/*
 * Takes markup out of text, breaks it into lines that fit a box and gives each line a position.
 * break_lines splits the text at newlines and hands each paragraph to LineBreaker, which fills the
 * last line of the TextBlock and opens another when a word does not fit; lines beyond the box's
 * height are then dropped. place_lines needs the finished block, since it aligns by the line
 * widths and the line count. Strings of dropped lines move to the block's spare list and are taken
 * from there again, so the same block should be passed from one layout to the next.
 */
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
        // For "<size=20>" the prefix is 6 long and '>' is at 8, so the tag is 9 long. "<size=>"
        // has '>' at 6, right after the prefix, and stays as text.
        const size_t close = rest.find('>', t.size());
        // A value is needed, and a tag never spans a line.
        if (close == std::string_view::npos || close == t.size()) return 0;
        if (rest.substr(0, close).find('\n') != std::string_view::npos) return 0;
        return close + 1;
    }
    return 0;
}

// Without it, a line whose words add up to exactly the box's width could break because of a tiny
// rounding error.
constexpr float fit_slack = 1e-3f;  // rounding of summed advances

// Hands out the block's lines, each with a kept string when one is spare.
TextLine& open_line(TextBlock& out) {
    std::string text;
    if (!out.spare.empty()) {
        text = std::move(out.spare.back());
        out.spare.pop_back();
        text.clear();
    }
    // The reference holds only until the next line is opened, since the vector may move its
    // elements.
    return out.lines.emplace_back(TextLine{std::move(text), 0});
}

// Lines from `keep` on go back to the spare strings, the last first, so the next layout takes
// each line's own string again.
void drop_lines(TextBlock& out, size_t keep) {
    // Lines A, B, C are pushed as C, B, A; open_line takes from the back, so A's string comes out
    // first.
    for (size_t i = out.lines.size(); i-- > keep;) out.spare.push_back(std::move(out.lines[i].text));
    out.lines.resize(std::min(keep, out.lines.size()));
}

// Builds each line in place: the last line of the block is the one being filled.
class LineBreaker {
public:
    LineBreaker(const FontFace& face, const TextLayoutInput& in, TextBlock& out)
        : face_(face), in_(in), out_(out), space_(face.advance(U' ', in.size)) {}

    void paragraph(std::string_view text) {
        // A box with no width, or an endless one, gives nothing to wrap against, so the paragraph
        // stays on one line.
        const bool wrap = in_.horizontal == HorizontalOverflow::Wrap && in_.box.x > 0 && std::isfinite(in_.box.x);
        // Opened even for an empty paragraph, so a blank line in the text keeps its height.
        TextLine& line = open_line(out_);
        if (!wrap) {
            line.text.assign(text);
            line.width = face_.width(text, in_.size);
            return;
        }
        has_word_ = false;
        size_t start = 0;
        while (true) {
            const size_t space = text.find(' ', start);
            // Two spaces in a row give an empty word between them, so both spaces are kept when
            // the line is joined again.
            word(text.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
            if (space == std::string_view::npos) break;
            start = space + 1;
        }
    }

private:
    void word(std::string_view w) {
        const float ww = face_.width(w, in_.size);
        if (has_word_) {
            TextLine& line = out_.lines.back();
            // In a box 100 wide, a line of 60 with a space of 5 takes a word of 35 (100 in all). A
            // word of 36 starts a new line, and the space at the break is dropped.
            if (line.width + space_ + ww <= in_.box.x + fit_slack) {
                line.text += ' ';
                line.text += w;
                line.width += space_ + ww;
                return;
            }
            open_line(out_);
        }
        has_word_ = true;
        if (ww <= in_.box.x + fit_slack) {
            out_.lines.back().text.assign(w);
            out_.lines.back().width = ww;
            return;
        }
        // Too wide on its own: as many characters per line as fit, at least one. The open
        // line is empty here.
        for (size_t pos = 0; pos < w.size();) {
            const size_t begin = pos;
            // next_codepoint moves `pos` past the character, which is what advances the loop and
            // keeps multi-byte characters whole.
            const float cw = face_.advance(next_codepoint(w, pos), in_.size);
            // The empty check puts a character wider than the box on a line of its own with no
            // blank line before it. With a box of 25 and characters of 10, five characters split
            // 2, 2, 1; the last line stays open for the next word.
            if (!out_.lines.back().text.empty() && out_.lines.back().width + cw > in_.box.x + fit_slack) open_line(out_);
            TextLine& line = out_.lines.back();
            line.text.append(w.substr(begin, pos - begin));
            line.width += cw;
        }
    }

    const FontFace& face_;
    const TextLayoutInput& in_;
    TextBlock& out_;
    float space_;
    bool has_word_ = false;
};

}  // namespace

std::string strip_rich_text(std::string_view text) {
    std::string out;
    strip_rich_text(text, out);
    return out;
}

void strip_rich_text(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            // A '<' that starts no known tag falls through and is copied like other characters.
            if (size_t n = tag_length(text.substr(i))) {
                i += n;
                continue;
            }
        }
        out += text[i++];
    }
}

void break_lines(const FontFace& face, std::string_view plain, const TextLayoutInput& in, TextBlock& out) {
    // Must come before any line is opened: it empties the block and fills the spare list.
    drop_lines(out, 0);
    const float spacing = std::isfinite(in.line_spacing) ? in.line_spacing : 1.0f;
    out.line_height = face.line_height(in.size) * spacing;
    LineBreaker breaker(face, in, out);
    size_t start = 0;
    // The end is tested after the paragraph is added, so empty text gives one empty line and text
    // ending in a newline gives an empty last line.
    while (true) {
        const size_t end = plain.find('\n', start);
        std::string_view para = plain.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Lets text with "\r\n" line ends break like text with "\n".
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        breaker.paragraph(para);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (in.vertical == VerticalOverflow::Truncate && out.line_height > 0 && std::isfinite(in.box.y)) {
        // A height of 50 with lines of 16 gives floor(3.125) = 3 whole lines. A negative height
        // counts as 0 and keeps none.
        const float fitting = std::floor((std::max(in.box.y, 0.0f) + fit_slack) / out.line_height);
        // Compared as floats first, so a quotient too large for size_t is never converted.
        if (fitting < static_cast<float>(out.lines.size())) drop_lines(out, static_cast<size_t>(fitting));
    }
}

void place_lines(const TextBlock& block, Vec2 min, Vec2 max, TextAlignment alignment, std::vector<Vec2>& corners) {
    const float block_height = block.line_height * static_cast<float>(block.lines.size());
    float top = max.y;
    // With y up, a box from 0 to 100 and a block 40 high give a top of 70, so the block spans 70
    // to 30. A block taller than the box sticks out equally at both ends.
    if (vertical_part(alignment) == 1) top = (min.y + max.y + block_height) * 0.5f;
    if (vertical_part(alignment) == 2) top = min.y + block_height;
    corners.clear();
    for (size_t i = 0; i < block.lines.size(); ++i) {
        const float w = block.lines[i].width;
        float x = min.x;
        if (horizontal_part(alignment) == 1) x = (min.x + max.x - w) * 0.5f;
        if (horizontal_part(alignment) == 2) x = max.x - w;
        corners.push_back({x, top - block.line_height * static_cast<float>(i)});
    }
}

}  // namespace nw
