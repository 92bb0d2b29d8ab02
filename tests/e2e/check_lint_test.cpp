// `nightward check` beyond the loader: labelled lines, problems and warnings counted apart, the
// build list, doors a player walks through, and text from data printed escaped.

#include "cli_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace nw::test;

const std::string lint = (data_dir / "lint").string();

TEST_F(Cli, CheckLabelsAndCountsProblemsAndWarningsApart) {
    Outcome r = run({"check", "--content", lint});
    EXPECT_EQ(r.exit_code, 1);
    const std::vector<std::string> err = lines_of(r.err);
    auto lines_with = [&](const std::string& a, const std::string& b) {
        return std::count_if(err.begin(), err.end(), [&](const std::string& l) {
            return l.find(a) != std::string::npos && l.find(b) != std::string::npos;
        });
    };
    // The repeated build entry and the unknown field are problems; the rest are warnings.
    EXPECT_EQ(lines_with("error: ", "build.json: /scenes/1: 'Hall' is already at build position 0"), 1) << r.err;
    EXPECT_EQ(lines_with("error: ", "ring\\x07bell"), 1) << "the bell is printed as an escape\n" << r.err;
    EXPECT_EQ(lines_with("warning: ", "Spare.json: the scene 'Spare' is not in the build list"), 1) << r.err;
    EXPECT_EQ(lines_with("warning: ", "door 'bad_door': flap 'bad_door/right' has no solid collider"), 1) << r.err;
    EXPECT_EQ(lines_with("", "good_door"), 0) << "a collider on a leaf or below it blocks the way";
    EXPECT_EQ(lines_with("", "bad_door/left"), 0) << r.err;
    EXPECT_EQ(r.err.find('\a'), std::string::npos);
    // A scene listed twice is checked once.
    EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{"check: 1 scene, 2 problems, 2 warnings"})) << r.err;
}

TEST_F(Cli, CheckSaysWhenTheBuildListIsEmpty) {
    fs::create_directories(tmp / "scenes");
    std::ofstream(tmp / "build.json") << R"({"scenes": []})";
    Outcome r = run({"check", "--content", tmp.string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(lines_of(r.err), (std::vector<std::string>{
                                   "error: " + (tmp / "build.json").string() +
                                   ": /scenes: the build list is empty, so the game has no scene to start"}));
    EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{"check: 0 scenes, 1 problem, 0 warnings"}));
}

}  // namespace
