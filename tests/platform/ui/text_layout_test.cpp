// Text measuring and line breaking with the built-in font's real metrics; rich-text markup;
// UTF-8 reading; where lines sit in a text's rectangle.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/asset_library.h"
#include "platform/core/log.h"
#include "platform/ui/font.h"
#include "platform/ui/font_face.h"
#include "platform/ui/text_layout.h"
#include "support/case_name.h"
#include "support/temp_dir.h"
#include "ui_fixture.h"

namespace nw::test {
namespace {

// Returns the same object on each call, which lets tests compare addresses to see that a font fell
// back to the built-in face.
const FontFace& face() { return FontFace::builtin(); }

// The line height is the sum of the three vertical metrics, 1854 + 434 + 67 = 2355 units, or about
// 16.1 at size 14. The advances of "Hello" add up to 4667 units, about 31.9.
TEST(TextMetrics, TheBuiltInFontHasTheMetricsOfArial) {
    ASSERT_NE(face().file(), "") << "the built-in font is not installed";
    // Em-relative metrics: ascent 1854, descent 434, gap 67 of 2048 units; "Hello" advances
    // 1479 + 1139 + 455 + 455 + 1139 units.
    EXPECT_NEAR(face().line_height(14), 14 * 2355.0f / 2048, 0.01f);
    EXPECT_NEAR(face().ascent(14), 14 * 1854.0f / 2048, 0.01f);
    EXPECT_NEAR(face().width("Hello", 14), 14 * 4667.0f / 2048, 0.01f);
    // Width grows in proportion to the size, without rounding to whole pixels.
    EXPECT_NEAR(face().width("Hello", 28), 2 * face().width("Hello", 14), 0.01f);
}

// Three assets cover the three outcomes: a font file that exists, a named file that is missing,
// and no file named at all.
TEST(TextMetrics, FontAssetsReadTheirFileOrFallBackToTheBuiltInFont) {
    CaptureSink capture;
    TempDir dir;
    std::filesystem::create_directories(dir / "fonts");
    // Needs the Liberation fonts installed at this path; copy_file throws when the source is not
    // there, which fails the test.
    std::filesystem::copy_file("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
                               dir / "fonts/Heavy.ttf");
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // the library looks for them.
    std::ofstream(dir / "fonts/heavy.json") << R"({"file": "Heavy.ttf"})";
    std::ofstream(dir / "fonts/broken.json") << R"({"file": "missing.ttf"})";
    std::ofstream(dir / "fonts/empty.json") << R"({})";
    AssetLibrary assets(dir.path());

    Font* heavy = assets.get<Font>("heavy");
    ASSERT_NE(heavy, nullptr);
    EXPECT_GT(heavy->face(dir.path()).width("Hello", 14), face().width("Hello", 14));  // bold is wider
    Font* broken = assets.get<Font>("broken");
    ASSERT_NE(broken, nullptr);
    // A missing file still gives a usable font that draws with the built-in face. The face is
    // asked for twice while the error is counted once, so the failure must not be logged again on
    // each use.
    EXPECT_EQ(&broken->face(dir.path()), &face());
    EXPECT_EQ(&broken->face(dir.path()), &face());
    EXPECT_EQ(capture.count(LogLevel::Error, "missing.ttf cannot be read"), 1);
    // Naming no file is an error in the asset itself, so here there is no font at all and not a
    // fallback.
    EXPECT_EQ(assets.get<Font>("empty"), nullptr);
    EXPECT_EQ(capture.count(LogLevel::Error, "a font needs a TrueType file"), 1);
    Font* arial = Font::builtin(assets, "Arial.ttf");
    ASSERT_NE(arial, nullptr);
    EXPECT_EQ(assets.get<Font>("Arial.ttf"), arial);  // scene data finds it by that name
    EXPECT_EQ(&arial->face(dir.path()), &face());
    // A name that is not known as built in gives null, not the default face.
    EXPECT_EQ(Font::builtin(assets, "Comic.ttf"), nullptr);
}

// Splits at white space and yields no empty words. The caller takes front(), so the text must hold
// at least one word.
std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST(TextLayout, WrapBreaksBetweenWordsWhereTheNextWordWouldNotFit) {
    const std::string text = "The door is locked from the other side of the ward";
    TextLayoutInput in;
    // The height is far more than the text needs, so the width alone decides the lines.
    in.box = {100, 1000};
    TextBlock block;
    break_lines(face(), text, in, block);

    ASSERT_GT(block.lines.size(), 2u);
    std::string joined;
    for (size_t i = 0; i < block.lines.size(); ++i) {
        const TextLine& line = block.lines[i];
        // The small margin allows for float rounding in the summed advances.
        EXPECT_LE(line.width, 100.001f) << line.text;
        EXPECT_NEAR(line.width, face().width(line.text, 14), 0.01f);
        if (i + 1 < block.lines.size()) {
            // The next line's first word would have overflowed this one.
            const std::string next_word = words_of(block.lines[i + 1].text).front();
            EXPECT_GT(face().width(line.text + " " + next_word, 14), 100) << line.text << " | " << next_word;
        }
        // The space at a break belongs to neither line, so one space between lines must give back
        // the original text.
        joined += (i ? " " : "") + line.text;
    }
    EXPECT_EQ(joined, text);
}

// With no space to break at, the line is cut between characters. Joining without a separator gives
// the word back, so nothing is lost and no hyphen is added.
TEST(TextLayout, AWordWiderThanTheBoxIsBrokenBetweenCharacters) {
    TextLayoutInput in;
    in.box = {40, 1000};
    TextBlock block;
    break_lines(face(), "Unbreakable", in, block);
    ASSERT_GT(block.lines.size(), 1u);
    std::string joined;
    for (const TextLine& l : block.lines) {
        EXPECT_LE(l.width, 40.001f);
        joined += l.text;
    }
    EXPECT_EQ(joined, "Unbreakable");
}

// One block laid out again and again keeps its lines' strings; each layout still equals a
// fresh block's, whether it has more lines than the last, fewer, or is cut by the height.
TEST(TextLayout, AReusedBlockLaysOutLikeAFreshOne) {
    struct Layout {
        const char* text;
        Vec2 box;
        VerticalOverflow vertical;
    };
    // The order matters, because each layout starts from what the one before left in the reused
    // block: many lines, then one, then more again, then a cut, then empty text, then the first
    // layout once more.
    const std::vector<Layout> layouts = {
        {"The door is locked from the other side of the ward", {100, 1000}, VerticalOverflow::Overflow},
        {"Locked", {100, 1000}, VerticalOverflow::Overflow},
        {"Unbreakable\nand two more paragraphs\nhere", {40, 1000}, VerticalOverflow::Overflow},
        {"The door is locked from the other side of the ward", {100, 40}, VerticalOverflow::Truncate},
        {"", {100, 40}, VerticalOverflow::Truncate},
        {"The door is locked from the other side of the ward", {100, 1000}, VerticalOverflow::Overflow},
    };
    // Declared outside the loop so that it carries its old lines into the next layout; `fresh` is
    // made new each time.
    TextBlock reused;
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.text);
        TextLayoutInput in;
        in.box = l.box;
        in.vertical = l.vertical;
        TextBlock fresh;
        break_lines(face(), l.text, in, fresh);
        break_lines(face(), l.text, in, reused);
        ASSERT_EQ(reused.lines.size(), fresh.lines.size());
        for (size_t i = 0; i < fresh.lines.size(); ++i) {
            EXPECT_EQ(reused.lines[i].text, fresh.lines[i].text);
            // Compared exactly, since both blocks come from the same calculation on the same
            // input.
            EXPECT_EQ(reused.lines[i].width, fresh.lines[i].width);
        }
    }
}

struct OverflowCase {
    const char* name;
    HorizontalOverflow horizontal;
    VerticalOverflow vertical;
    std::vector<std::string> lines;
};

class DefaultTextRect : public ::testing::TestWithParam<OverflowCase> {};

// The default text rectangle, 160 x 30 at size 14: one line of 16.1 fits its height.
TEST_P(DefaultTextRect, KeepsWhatItsOverflowModesAllow) {
    TextLayoutInput in;
    // Two lines would need about 32.2, more than the height of 30, so Truncate keeps just the
    // first.
    in.box = {160, 30};
    in.horizontal = GetParam().horizontal;
    in.vertical = GetParam().vertical;
    TextBlock block;
    break_lines(face(), "Enter the code to open the cellar door\nTries left: 2", in, block);
    std::vector<std::string> lines;
    for (const TextLine& l : block.lines) lines.push_back(l.text);
    EXPECT_EQ(lines, GetParam().lines);
}

// The newline in the text starts a new line whatever the mode. Wrap also breaks the first sentence
// at 160 wide, which gives three lines; with Truncate, lines that do not fit are dropped whole.
INSTANTIATE_TEST_SUITE_P(
    Modes, DefaultTextRect,
    ::testing::Values(
        OverflowCase{"wrap_truncate", HorizontalOverflow::Wrap, VerticalOverflow::Truncate, {"Enter the code to open"}},
        OverflowCase{"wrap_overflow",
                     HorizontalOverflow::Wrap,
                     VerticalOverflow::Overflow,
                     {"Enter the code to open", "the cellar door", "Tries left: 2"}},
        OverflowCase{"overflow_overflow",
                     HorizontalOverflow::Overflow,
                     VerticalOverflow::Overflow,
                     {"Enter the code to open the cellar door", "Tries left: 2"}}),
    CaseName());

// The three texts share one rectangle, as none is given a position, so only the alignment tells
// their lines apart.
TEST(TextLayout, LinesSitInTheRectangleByAlignment) {
    UiScene ui;
    SceneObject* canvas = ui.canvas("HUD");
    ui.text(canvas, "ul", "A");
    Text* centre = ui.text(canvas, "mc", "B");
    centre->alignment = TextAlignment::MiddleCenter;
    Text* lower_right = ui.text(canvas, "lr", "C");
    lower_right->alignment = TextAlignment::LowerRight;

    const UiPicture& picture = ui.frame();
    const float line = face().line_height(14);
    // A 160 x 30 rectangle centred on the 800 x 600 screen: 400 - 80 = 320 and 300 - 15 = 285.
    // Screen y runs down, so box.y is the top edge.
    const Rect box{320, 285, 160, 30};
    const Rect a = picture.find_text("A")->lines.at(0).rect;
    const Rect b = picture.find_text("B")->lines.at(0).rect;
    const Rect c = picture.find_text("C")->lines.at(0).rect;
    EXPECT_TRUE(approx_equal(a, {box.x, box.y, face().width("A", 14), line}));
    EXPECT_NEAR(b.center().x, box.center().x, 0.01f);
    EXPECT_NEAR(b.center().y, box.center().y, 0.01f);
    EXPECT_NEAR(c.right(), box.right(), 0.01f);
    EXPECT_NEAR(c.bottom(), box.bottom(), 0.01f);
}

// The picture holds the text without its tags, so it is looked up that way. The expected width
// comes from the plain built-in face, so the bold tag does not widen the line.
TEST(TextLayout, RichTextMarkupIsMeasuredWithoutItsTags) {
    UiScene ui;
    Text* t = ui.text(ui.canvas("HUD"), "msg", "<b>Locked</b> <color=#ff0000ff>door</color>");
    t->horizontal_overflow = HorizontalOverflow::Overflow;
    const PictureItem* shown = ui.frame().find_text("Locked door");
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR(shown->lines.at(0).rect.width, face().width("Locked door", 14), 0.01f);
    // With markup off the tags are ordinary characters and appear in the picture as written.
    t->rich_text = false;
    EXPECT_NE(ui.frame().find_text("<b>Locked</b> <color=#ff0000ff>door</color>"), nullptr);
}

TEST(TextLayout, StripRichTextTakesOutOnlyItsTags) {
    // What is not a well-formed known tag stays as text: loose angle brackets, an unknown tag such
    // as <u>, a value with a line break in it, or a colour without a value. In that last case the
    // closing tag is still removed.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<b>bold</b> and <i>italic</i>", "bold and italic"},
        {"<color=red>red</color>", "red"},
        {"<size=40>big</size> small", "big small"},
        {"a < b > c", "a < b > c"},
        {"<color=>none</color>", "<color=>none"},
        {"<u>under</u>", "<u>under</u>"},
        {"<size=4\n>x", "<size=4\n>x"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(strip_rich_text(in), out) << in;
}

TEST(TextLayout, Utf8IsReadByCharacterAndBadBytesCountOnce) {
    // A broken sequence gives one U+FFFD for each bad byte, so the cut-off "\xe2\x82" reads as
    // two, and reading picks up again at the next good byte. The literal "\xff" "a" is split
    // because a hex escape would otherwise take the letter a as another digit.
    const std::vector<std::pair<std::string, std::vector<char32_t>>> cases = {
        {"e\xc3\xa9", {U'e', U'\u00e9'}},
        {"\xe2\x82\xac!", {U'\u20ac', U'!'}},
        {"\xff" "a", {0xFFFD, U'a'}},
        {"\xe2\x82", {0xFFFD, 0xFFFD}},
    };
    for (const auto& [text, expected] : cases) {
        std::vector<char32_t> got;
        // next_codepoint moves `pos` forward itself; the loop ends only because bad bytes advance
        // it too.
        for (size_t pos = 0; pos < text.size();) got.push_back(next_codepoint(text, pos));
        EXPECT_EQ(got, expected);
    }
}

}  // namespace
}  // namespace nw::test
