// `nightward play` refuses bad arguments with one line and exit code 2, before any window
// opens (so these need no display and no GL).

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_nightward.h"
#include "support/temp_dir.h"

namespace nw::test {
namespace {

TEST(PlayCommand, BadArgumentsAreOneLineAndExitCodeTwo) {
    TempDir dir;
    const std::string out = dir.path().string();
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--screenshot-at", "1"}, "--out"},
        {{"--out", out}, "--screenshot-at"},
        {{"--screenshot-at", "-1", "--out", out}, "--screenshot-at takes moments of 0 seconds or more, got -1"},
        {{"--screenshot-at", "1", "--out", out + "/missing"}, "screenshot folder"},
        {{"--size", "big"}, "--size must be WIDTHxHEIGHT"},
        {{"--size", "20x20"}, "--size must be WIDTHxHEIGHT"},
        {{"--quality", "3"}, "--quality must be a whole number from 0 to 2, got '3'"},
        {{"--quality", "0x1"}, "--quality must be a whole number from 0 to 2, got '0x1'"},
        {{"--brightness", "9"}, "--brightness must be from 0.5 to 2.5, got 9"},
        {{"--scene", "Attic"}, "scene 'Attic' is not in the build list"},
        {{"--input", out + "/none.json"}, "input file"},
        {{"--fps", "0"}, "--fps must be a number above 0"},
        {{"--seed", "x"}, "--seed must be a whole number"},
        {{"--seed", ""}, "--seed must be a whole number"},
        {{"--input", out}, "--input '" + out + "' is a folder, not a file"},
        {{"--store", out + "/missing/store.db"}, "--store '" + out + "/missing/store.db' cannot be opened or created"},
    };
    for (const Case& c : cases) {
        // Every other row plays on a store that keeps nothing, so only its own argument is wrong.
        std::vector<std::string> args{"play"};
        if (std::find(c.args.begin(), c.args.end(), "--store") == c.args.end()) args.insert(args.end(), {"--store", ":memory:"});
        args.insert(args.end(), c.args.begin(), c.args.end());
        // No display: a refused argument must never get as far as opening a window.
        const RunResult r = run_nightward(args, {"SDL_VIDEODRIVER=dummy", "NIGHTWARD_CONTENT="}, dir.path());
        EXPECT_EQ(r.exit_code, 2) << c.says << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace
}  // namespace nw::test
