// Subtitles: a dialog line comes with its speaker named and is broken into rows that fit the
// screen, at spaces, and inside a word only when the word alone is too wide.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/subtitles.h"

namespace nw::frontend {
namespace {

TEST(Subtitles, ALineIsNamedAndBrokenIntoRowsThatFit) {
    // One unit a byte: rows of at most 12 characters.
    const auto width_of = [](std::string_view s) { return static_cast<float>(s.size()); };
    struct Case {
        DialogLine line;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {{"Nurse", "Hello"}, {"Nurse: Hello"}},
        {{"", "No name here"}, {"No name here"}},
        {{"Nurse", "Stay close to me"}, {"Nurse: Stay", "close to me"}},
        {{"Guard", "Unbelievably"}, {"Guard:", "Unbelievably"}},
        {{"A", "Disinfectants!"}, {"A:", "Disinfectant", "s!"}},
        {{"Nurse", "  two   spaces "}, {"Nurse: two", "spaces"}},
        {{"", ""}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(subtitle_rows(c.line, 12, width_of), c.rows) << c.line.text;
}

TEST(Subtitles, AWordCutAcrossRowsKeepsItsLettersWhole) {
    const auto width_of = [](std::string_view s) { return static_cast<float>(s.size()); };
    const std::vector<std::string> rows = subtitle_rows({"", "Größenwahnsinn"}, 4, width_of);
    std::string joined;
    for (const std::string& r : rows) {
        EXPECT_LE(r.size(), 4u) << r;
        ASSERT_FALSE(r.empty());
        EXPECT_NE(static_cast<unsigned char>(r[0]) & 0xC0, 0x80) << "a row starts inside a letter: " << r;
        joined += r;
    }
    EXPECT_EQ(joined, "Größenwahnsinn");
}

}  // namespace
}  // namespace nw::frontend
