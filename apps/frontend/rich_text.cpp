/*
 * Parsing is one pass over the source that copies text bytes to the plain string and turns
 * recognised tags into style changes. Each opening tag pushes the current style on a stack, and
 * its closing tag takes that style back. Every style change starts a span at the current end of
 * the plain text, and each copied byte extends the last span, which keeps the spans contiguous.
 * Anything that is not a recognised tag stays in the text as written.
 */
#include "frontend/rich_text.h"

#include <charconv>
#include <cstdlib>

namespace nw::frontend {

namespace {

struct Named {
    std::string_view name;
    unsigned rgb;
};
constexpr Named named_colors[] = {
    {"red", 0xff0000},    {"green", 0x008000},  {"blue", 0x0000ff},     {"white", 0xffffff},   {"black", 0x000000},
    {"yellow", 0xffff00}, {"cyan", 0x00ffff},   {"magenta", 0xff00ff},  {"grey", 0x808080},    {"gray", 0x808080},
    {"orange", 0xffa500}, {"purple", 0x800080}, {"brown", 0xa52a2a},    {"lightblue", 0xadd8e6}, {"darkblue", 0x0000a0},
    {"lime", 0x00ff00},   {"maroon", 0x800000}, {"navy", 0x000080},     {"olive", 0x808000},   {"silver", 0xc0c0c0},
    {"teal", 0x008080},
};

// Channels are scaled from 0-255 to 0-1: 0xffa500 gives red 1, green 165/255 (about 0.65) and blue
// 0.
Color from_rgb(unsigned rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, a};
}

// Strips one pair of matching quotes; the size check stops a lone quote from counting as both
// ends.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

enum class Kind { Bold, Italic, Color, Size };

// No colour and size 0 mean the text's own, as in RichSpan.
struct Style {
    std::optional<Color> color;
    bool bold = false, italic = false;
    float size = 0;
};

}  // namespace

std::optional<Color> parse_color_value(std::string_view v) {
    v = unquote(v);
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return std::nullopt;
        unsigned value = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value, 16);
        // The end check rejects values that are only partly hex, such as "#12345g", where
        // from_chars succeeds but stops early.
        if (ec != std::errc{} || end != v.data() + v.size()) return std::nullopt;
        if (v.size() == 6) return from_rgb(value);
        // With eight digits the low byte is alpha: "#ff000080" gives rgb 0xff0000 and alpha
        // 128/255, about 0.5.
        return from_rgb(value >> 8, static_cast<float>(value & 0xff) / 255.0f);
    }
    // Names match exactly, so "Red" is not found.
    for (const Named& n : named_colors)
        if (n.name == v) return from_rgb(n.rgb);
    return std::nullopt;
}

RichText parse_rich_text(std::string_view s) {
    RichText out;
    std::vector<std::pair<Kind, Style>> open;  // the style before each open tag
    Style style;
    auto start_span = [&] {
        // A span that got no text is replaced, so adjacent tags leave one span: "<b><i>x" yields a
        // single bold italic span over 0 to 1.
        if (!out.spans.empty() && out.spans.back().begin == out.plain.size()) out.spans.pop_back();
        out.spans.push_back({out.plain.size(), out.plain.size(), style.color, style.bold, style.italic, style.size});
    };
    // There must be a span before the first byte is copied, because the loop below extends
    // spans.back().
    start_span();
    auto close = [&](Kind kind) {
        // Searches from the newest entry down. With no match the style and spans stay as they are,
        // yet the caller still skips the stray closing tag.
        for (size_t i = open.size(); i-- > 0;)
            if (open[i].first == kind) {
                style = open[i].second;
                open.erase(open.begin() + static_cast<long>(i));
                start_span();
                return;
            }
    };
    for (size_t i = 0; i < s.size();) {
        const std::string_view rest = s.substr(i);
        if (rest.front() == '<') {
            struct Plain {
                std::string_view tag;
                Kind kind;
                bool closing;
            };
            static constexpr Plain plain_tags[] = {{"<b>", Kind::Bold, false},      {"<i>", Kind::Italic, false},
                                                   {"</b>", Kind::Bold, true},      {"</i>", Kind::Italic, true},
                                                   {"</color>", Kind::Color, true}, {"</size>", Kind::Size, true}};
            bool used = false;
            for (const Plain& t : plain_tags)
                if (rest.starts_with(t.tag)) {
                    if (t.closing) {
                        close(t.kind);
                    } else {
                        open.push_back({t.kind, style});
                        (t.kind == Kind::Bold ? style.bold : style.italic) = true;
                        start_span();
                    }
                    i += t.tag.size();
                    used = true;
                    break;
                }
            if (used) continue;
            for (auto [prefix, kind] : {std::pair{std::string_view("<color="), Kind::Color}, std::pair{std::string_view("<size="), Kind::Size}}) {
                if (!rest.starts_with(prefix)) continue;
                const size_t end = rest.find('>', prefix.size());
                // Leaving the loop here with used still false makes the '<' ordinary text, so
                // "<color=>" is shown literally.
                if (end == std::string_view::npos || end == prefix.size()) break;
                const std::string_view value = rest.substr(prefix.size(), end - prefix.size());
                if (value.find('\n') != std::string_view::npos) break;
                // Pushed before the value is read, so a tag with an unreadable value still has an
                // entry for its own closing tag. In "<color=red><color=bogus>x</color>y</color>"
                // both x and y stay red.
                open.push_back({kind, style});
                if (kind == Kind::Color) {
                    if (auto c = parse_color_value(value)) style.color = c;
                } else {
                    const std::string number(unquote(value));
                    char* stop = nullptr;
                    const float size = std::strtof(number.c_str(), &stop);
                    // The whole value must be a number above zero: "20" is taken, while "20px"
                    // stops at the p and is ignored.
                    if (stop && *stop == '\0' && size > 0) style.size = size;
                }
                start_span();
                i += end + 1;
                used = true;
                break;
            }
            if (used) continue;
        }
        out.plain += s[i++];
        out.spans.back().end = out.plain.size();
    }
    // Drops the empty span left by a tag at the very end, but keeps a sole span, so an empty
    // source still yields one.
    if (out.spans.size() > 1 && out.spans.back().begin == out.spans.back().end) out.spans.pop_back();
    return out;
}

}  // namespace nw::frontend
