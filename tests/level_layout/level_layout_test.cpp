// Reading level layouts: what a designer gets told, one line each, when the text breaks the
// format's own rules, and what a good layout reads as.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_layout/level_layout.h"

namespace {

using nw::game::Cell;
using nw::game::parse_level_layout;
using nw::game::PieceKind;

// Feeds literal layout text to the parser and checks either the layout it returns or the problem
// lines it adds to the vector passed in. The two good texts are read back field by field, from
// header values to grid cells and legend properties. The table test then breaks one rule per case
// and demands no layout and a single problem line. This shared header supplies scene, level and
// title, so a case that leaves it out must bring its own header lines.
const std::string header = "scene GamePlayHospital\nlevel 2\ntitle Ward | Station\n";

TEST(LevelLayout, AGoodLayoutReadsItsHeaderGridAndLegend) {
    std::vector<std::string> problems;
    auto layout = parse_level_layout(header +
                                         "facing east\ntime 90\n"
                                         "grid\n#####\n#S.G#\n##A##\n#.r.#\n#####\n"
                                         "legend\n// a comment\nA door trigger=RAY_MANUAL lock=card:RED\nr card color=RED\n",
                                     "ward.txt", problems);
    // The failure message reads problems.front(), so it relies on a failed parse having reported
    // at least one problem.
    ASSERT_TRUE(layout) << problems.front();
    EXPECT_EQ(layout->scene, "GamePlayHospital");
    EXPECT_EQ(layout->level, 2);
    EXPECT_EQ(layout->title, (std::vector<std::string>{"Ward", "Station"}));
    EXPECT_EQ(layout->facing, 90);
    EXPECT_EQ(layout->time_limit, 90);
    // Cells are row first, then column, counted from zero with the walls included. In "#S.G#", the
    // second grid row, S is {1, 1} and G is {1, 3}.
    EXPECT_EQ(layout->spawn, (Cell{1, 1}));
    EXPECT_EQ(layout->goal, (Cell{1, 3}));
    const auto* door = layout->piece('A');
    ASSERT_TRUE(door);
    EXPECT_EQ(door->kind, PieceKind::Door);
    EXPECT_EQ(door->prop("lock"), "card:RED");
    EXPECT_EQ(door->cells, (std::vector<Cell>{{2, 2}}));
    EXPECT_EQ(layout->piece_at({3, 2})->kind, PieceKind::Card);
}

TEST(LevelLayout, ANoteTextTakesTheRestOfTheLine) {
    std::vector<std::string> problems;
    // The text property swallows spaces, commas, colons and bars up to the line end, so pin has to
    // stand before it or it would become part of the note.
    auto layout = parse_level_layout(header + "grid\n####\n#SnG#\n####\nlegend\nn note pin=1 text=The code, mind: | Der Code:\n",
                                     "n.txt", problems);
    ASSERT_TRUE(layout) << problems.front();
    EXPECT_EQ(layout->piece('n')->prop("text"), "The code, mind: | Der Code:");
    EXPECT_EQ(layout->piece('n')->prop("pin"), "1");
}

struct BadCase {
    const char* why;
    std::string text;
    const char* message;  // a part of the one problem line expected
};

TEST(LevelLayout, EachBrokenRuleIsOneLineNamingFileAndLine) {
    // This grid has one spawn, one goal and no legend symbols, so a case that appends it breaks no
    // grid rule by accident.
    const std::string grid = "grid\n#####\n#S.G#\n#####\n";
    // The first two cases carry no title and still expect one problem, so a missing title must not
    // be reported.
    const std::vector<BadCase> cases = {
        {"no scene", "level 1\n" + grid, "names no scene"},
        {"level out of range", "scene S\nlevel 7\n" + grid, "level must be 1 to 6"},
        {"unknown header", header + "weather rain\n" + grid, "unknown header line 'weather'"},
        {"bad facing", header + "facing up\n" + grid, "facing must be north"},
        {"two spawns", header + "grid\n#####\n#SSG#\n#####\n", "exactly one spawn 'S', it has 2"},
        {"no goal", header + "grid\n#####\n#S..#\n#####\n", "exactly one goal 'G', it has 0"},
        {"symbol not in legend", header + "grid\n#####\n#SxG#\n#####\n", "'x' is not in the legend"},
        {"unknown piece", header + grid + "legend\nx window\n", "unknown piece 'window'"},
        {"built-in redefined", header + grid + "legend\nS door\n", "'S' is built in"},
        {"unknown property", header + grid + "legend\nA door colour=red\n", "a door takes no 'colour'"},
        {"bad closing type", header + grid + "legend\nA door closing=SLAM\n", "closing must be one of"},
        {"unplaced piece", header + grid + "legend\nA door\n", "'A' (door) is not placed"},
        {"door placed twice", header + "grid\n######\n#SAAG#\n######\nlegend\nA door\n", "stands 2 times"},
        {"bad card colour", header + "grid\n#####\n#SrG#\n#####\nlegend\nr card color=PINK\n", "color must be one of"},
        {"bad number", header + "grid\n#####\n#SpG#\n#####\nlegend\np pad pin=x\n", "pin must be a whole number"},
    };
    for (const BadCase& c : cases) {
        std::vector<std::string> problems;
        auto layout = parse_level_layout(c.text, "bad.txt", problems);
        EXPECT_FALSE(layout) << c.why;
        // The assert stops the test before problems[0] is read from an empty vector. Demanding one
        // problem also catches a parser that reports follow-on errors.
        ASSERT_EQ(problems.size(), 1u) << c.why << ": " << (problems.empty() ? "" : problems.back());
        EXPECT_NE(problems[0].find(c.message), std::string::npos) << c.why << ": " << problems[0];
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix check.
        EXPECT_EQ(problems[0].rfind("bad.txt:", 0), 0u) << c.why << ": " << problems[0];
        EXPECT_EQ(problems[0].find('\n'), std::string::npos) << c.why;
    }
}

}  // namespace
