// The run's log in each format, on the terminal and in a file, and in order when stdout and
// stderr are one pipe.

#include "cli_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace nw::test;

// Runs the sim command on one scripted input and reads its log back: from a single merged stream,
// from stdout and stderr apart, or from a log file beside the terminal's output. The runs all play
// five frames at ten a second, so the expected frame numbers and times can be written as literals.
// Each test requires exit code 0 before it looks at the lines.
const std::string mixed_input = (data_dir / "inputs" / "mixed_levels.json").string();

TEST_F(Cli, AStampedWarningKeepsItsPlaceAmongInfoLinesOnOnePipe) {
    // 10 frames a second: frame 3 starts 0.3 s in, frame 4 at 0.4 s.
    Outcome r = run({"sim", "--content", good, "--store", ":memory:", "--fps", "10", "--frames", "5", "--input",
                     mixed_input, "--log-format", "stamped"},
                    {}, true);
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const std::vector<std::string> lines = lines_of(r.out);
    std::vector<std::string> ours;
    // The info lines around the warning contain the word "warning" too, so this filter keeps all
    // four lines of interest and drops whatever else the run prints.
    for (const std::string& l : lines)
        if (l.find("warning") != std::string::npos || l.find("next frame") != std::string::npos) ours.push_back(l);
    // Comparing the whole vector pins order and count, so a warning that arrived after the later
    // info lines, or came twice, would fail.
    EXPECT_EQ(ours, (std::vector<std::string>{"f3 t=0.300 g=0.300 I before the warning",
                                              "f3 t=0.300 g=0.300 W Lamp: the warning",
                                              "f3 t=0.300 g=0.300 I after the warning",
                                              "f4 t=0.400 g=0.400 I next frame"}))
        << r.out;
}

TEST_F(Cli, JsonLinesCarryFrameTimesLevelTextAndTheComponentThatWroteThem) {
    Outcome r = run({"sim", "--content", good, "--store", ":memory:", "--fps", "10", "--frames", "5", "--input",
                     mixed_input, "--log-format", "jsonl"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> err = lines_of(r.err);
    // With the streams apart, the warning is the only line on stderr; the info lines are looked
    // for in r.out below.
    ASSERT_EQ(err.size(), 1u) << r.err;
    json warning = json::parse(err[0]);
    // Frame 3 at ten a second is 0.3, which a double cannot hold exactly. The times are compared
    // with a tolerance and then erased, so the rest can be compared exactly.
    EXPECT_NEAR(warning["time"].get<double>(), 0.3, 1e-9);
    EXPECT_NEAR(warning["game_time"].get<double>(), 0.3, 1e-9);
    warning.erase("time");
    warning.erase("game_time");
    // Equality of whole objects also fails on an extra key, not just on a wrong value.
    EXPECT_EQ(warning, json::parse(R"({"frame": 3, "level": "warning", "text": "Lamp: the warning",
                                       "source": "lamp#DebugLog"})"));
    bool found = false;
    for (const std::string& line : lines_of(r.out)) {
        // Parsing without exceptions turns a line that is not JSON into a discarded value, so the
        // failure can show that line.
        const json j = json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        if (j["text"] != "before the warning") continue;
        found = true;
        EXPECT_EQ(j["level"], "info");
        EXPECT_FALSE(j.contains("source")) << "the timeline's own line comes from no component";
    }
    // Without this flag the loop would pass even if the line were never printed.
    EXPECT_TRUE(found) << r.out;
}

TEST_F(Cli, TheLogFileGetsEveryLineInTheChosenFormat) {
    struct Case {
        const char* format;
        const char* warning_line;  // how the warning reads in the file
    };
    const Case cases[] = {
        {"plain", "warning: Lamp: the warning"},  // a plain file keeps the level
        {"stamped", "f3 t=0.300 g=0.300 W Lamp: the warning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Each format writes to its own file, so the second case cannot read lines left by the
        // first.
        const fs::path file = tmp / (std::string(c.format) + ".log");
        Outcome r = run({"sim", "--content", good, "--store", ":memory:", "--fps", "10", "--frames", "5", "--input",
                         mixed_input, "--log-format", c.format, "--log-out", file.string()});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const std::vector<std::string> lines = lines_of(text.str());
        EXPECT_EQ(lines.size(), lines_of(r.out).size() + lines_of(r.err).size()) << "the file has the terminal's lines";
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.warning_line), lines.end()) << text.str();
    }
}

}  // namespace
