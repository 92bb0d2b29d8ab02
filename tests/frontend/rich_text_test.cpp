// Rich text as the window draws it: the plain text is exactly what layout measured, and the
// styles of the tags land on the right characters.

#include <gtest/gtest.h>

#include "frontend/rich_text.h"
#include "platform/ui/text_layout.h"

namespace nw::frontend {
namespace {

TEST(RichText, ThePlainTextIsWhatLayoutMeasured) {
    const char* sources[] = {
        "no tags at all",
        "<b>bold</b> and <i>slanted</i>",
        "<color=#ff0000>red</color> <size=40>big</size>",
        "<color=red><b>nested</b></color>",
        "a < b and c > d",             // angle brackets that are no tags
        "<color=>empty</color>",        // a valued tag needs a value: shown as written
        "<size=3\n0>split</size>",      // a tag never spans lines
        "<u>unknown</u>",
        "unclosed <b>bold",
    };
    for (const char* s : sources) EXPECT_EQ(parse_rich_text(s).plain, strip_rich_text(s)) << s;
}

TEST(RichText, StylesLandOnTheirCharacters) {
    const RichText t = parse_rich_text("A<color=#00ff00>B<b>C</b></color><size=30>D</size><color=nonsense>E</color>");
    ASSERT_EQ(t.plain, "ABCDE");
    auto span_of = [&](size_t at) -> const RichSpan& {
        for (const RichSpan& s : t.spans)
            if (s.begin <= at && at < s.end) return s;
        static const RichSpan none{};
        ADD_FAILURE() << "no span holds character " << at;
        return none;
    };
    EXPECT_FALSE(span_of(0).color);
    ASSERT_TRUE(span_of(1).color);
    EXPECT_EQ(*span_of(1).color, (Color{0, 1, 0, 1}));
    EXPECT_TRUE(span_of(2).bold);
    EXPECT_EQ(*span_of(2).color, (Color{0, 1, 0, 1})) << "bold inside the colour keeps the colour";
    EXPECT_FALSE(span_of(3).color) << "the colour ended with its closing tag";
    EXPECT_FLOAT_EQ(span_of(3).size, 30);
    EXPECT_FALSE(span_of(4).color) << "a colour that cannot be read leaves the text's own";
    // The spans cover the text in order without gaps.
    size_t at = 0;
    for (const RichSpan& s : t.spans) {
        EXPECT_EQ(s.begin, at);
        at = s.end;
    }
    EXPECT_EQ(at, t.plain.size());
}

TEST(RichText, ColourValues) {
    struct Case {
        const char* value;
        std::optional<Color> expected;
    } cases[] = {
        {"#ff8000", Color{1, 128 / 255.0f, 0, 1}},
        {"#ff800080", Color{1, 128 / 255.0f, 0, 128 / 255.0f}},
        {"\"#000000\"", Color{0, 0, 0, 1}},
        {"yellow", Color{1, 1, 0, 1}},
        {"#ff80", std::nullopt},
        {"#gg0000", std::nullopt},
        {"chartreuse-ish", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_color_value(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace nw::frontend
