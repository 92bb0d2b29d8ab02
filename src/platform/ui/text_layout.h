#pragma once
// Text layout: rich-text tags taken out, lines broken to fit a box with real font metrics,
// and lines placed in the box by the alignment.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/font_face.h"
#include "platform/ui/ui_enums.h"

namespace nw {

// The text without the tags <b>, </b>, <i>, </i>, <color=...>, </color>, <size=...> and
// </size>. Anything else in angle brackets stays, as it is shown.
std::string strip_rich_text(std::string_view text);
// The same into `out`, which keeps its storage between calls.
void strip_rich_text(std::string_view text, std::string& out);

struct TextLine {
    std::string text;
    float width = 0;
};

struct TextLayoutInput {
    float size = 14;          // em size in box units
    float line_spacing = 1;   // times the font's line height
    Vec2 box;                 // width and height of the box
    HorizontalOverflow horizontal = HorizontalOverflow::Wrap;
    VerticalOverflow vertical = VerticalOverflow::Truncate;
};

struct TextBlock {
    std::vector<TextLine> lines;
    float line_height = 0;
    // The strings of lines dropped by the last layout, kept for the next one's lines so a
    // block laid out again and again stops allocating.
    std::vector<std::string> spare;
};

// Breaks plain text into lines: at every '\n'; with Wrap also between words where a line would
// be wider than the box (a word wider than the box on its own is broken between characters).
// With Truncate only the lines that fit the box's height whole are kept. `out` is reused.
void break_lines(const FontFace& face, std::string_view plain, const TextLayoutInput& in, TextBlock& out);

// The top-left corner of each line in box coordinates with y up, for a box from `min` to
// `max`: upper, middle or lower; left, centre or right. `corners` is reused.
void place_lines(const TextBlock& block, Vec2 min, Vec2 max, TextAlignment alignment, std::vector<Vec2>& corners);

}  // namespace nw
