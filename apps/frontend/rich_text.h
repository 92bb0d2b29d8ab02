#pragma once
// Rich text as the window draws it: the tags <b>, <i>, <color=...> and <size=...> (and their
// closing tags) turned into styled spans over the plain text that layout measured. Colours
// are "#RRGGBB", "#RRGGBBAA" or a name (red, green, blue, white, black, yellow, cyan,
// magenta, grey/gray, orange, purple, brown, lightblue, darkblue, lime, maroon, navy, olive,
// silver, teal); sizes are em sizes in pixels. A tag whose value cannot be read still counts
// as markup (layout takes it out) and leaves the style as it was. Tags nest; a closing tag
// ends the latest open one of its kind.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/color.h"

namespace nw::frontend {

struct RichSpan {
    size_t begin = 0, end = 0;   // byte range in the plain text
    std::optional<Color> color;  // none: the text's own colour
    bool bold = false;
    bool italic = false;
    float size = 0;              // 0: the text's own size
};

struct RichText {
    std::string plain;            // equals strip_rich_text() of the source
    std::vector<RichSpan> spans;  // cover `plain` in order, without gaps
};

RichText parse_rich_text(std::string_view source);
std::optional<Color> parse_color_value(std::string_view value);

}  // namespace nw::frontend
