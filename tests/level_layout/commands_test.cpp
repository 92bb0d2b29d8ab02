// The level commands as a user runs them: `levels`, `map` and `autoplay`, their outputs and
// their one-line answers to bad arguments.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Starts the built program through the shell and judges it by its exit code, standard output and
// standard error. The fixture sends both streams to files in its temporary directory and reads
// them back, so a later run replaces the output of an earlier one. One test reads a written
// picture, one goes through a table of refused arguments, and one takes a private copy of the
// content from up to date to stale, rewritten and broken, each step building on the files left by
// the last.
struct Outcome {
    int exit_code = -1;
    std::string out;
    std::string err;
};

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LevelCommands : public ::testing::Test {
protected:

    // Runs the command with its arguments quoted one by one; no shell expansion reaches them.
    Outcome run(const std::vector<std::string>& args) const {
        // NW_BINARY must be a string literal, as it is joined to its quotes at compile time.
        // Single quotes keep an argument with spaces as one word, but an argument holding a single
        // quote would end its own quoting early.
        std::string line = "'" NW_BINARY "'";
        for (const std::string& a : args) line += " '" + a + "'";
        line += " >'" + (tmp / "out").string() + "' 2>'" + (tmp / "err").string() + "'";
        const int status = std::system(line.c_str());
        // std::system waits for the command, so both files are complete here. Its status is
        // packed: the exit code is taken out only after a normal exit, and -1 otherwise matches no
        // code the tests expect.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(tmp / "out"), read_file(tmp / "err")};
    }
    nw::test::TempDir dir;
    // Refers into dir, so dir has to be declared, and so built, before it.
    const fs::path& tmp = dir.path();
};

TEST_F(LevelCommands, MapWritesAPictureOfTheLevelWiderThanItsGrid) {
    const fs::path png = tmp / "records.png";
    Outcome r = run({"map", "--scene", "GamePlayHospital", "--level", "3", "--out", png.string(), "--content", NW_CONTENT_DIR});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string data = read_file(png);
    // Stops the test before bytes 16 to 19 are indexed. The 24 bytes are the signature (8), the
    // chunk's length and type (4 + 4), and the width and height (4 + 4).
    ASSERT_GT(data.size(), 24u);
    EXPECT_EQ(data.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // IHDR: the width, big-endian, at byte 16; the records level is 13 cells of 22 pixels wide.
    const auto byte = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(data[at])); };
    // Bytes 0, 0, 1, 44 would give 256 + 44 = 300.
    const unsigned width = byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19);
    // The bare grid would be 286 pixels wide, so an equal width fails too.
    EXPECT_GT(width, 13u * 22u);
}

struct BadArgs {
    std::vector<std::string> args;
    int exit_code;
    const char* message;
};

TEST_F(LevelCommands, BadArgumentsGetOneLine) {
    const std::string out = (tmp / "x.png").string();
    const std::vector<BadArgs> cases = {
        {{"map", "--scene", "Moon", "--level", "1", "--out", out}, 2, "no levels are written for scene 'Moon'"},
        {{"map", "--scene", "GamePlayHospital", "--level", "9", "--out", out}, 2, "has no level 9"},
        {{"map", "--scene", "GamePlayHospital", "--level", "1", "--out", (tmp / "no" / "x.png").string()}, 1, "writing"},
        {{"autoplay", "--mode", "moon"}, 2, "--mode must be hospital, forest or graveyard"},
        {{"autoplay", "--level", "7"}, 2, "--level must be a whole number from 1 to 6, got '7'"},
        {{"autoplay", "--level", "0x3"}, 2, "--level must be a whole number from 1 to 6, got '0x3'"},
        {{"autoplay", "--max-seconds", "inf"}, 2, "--max-seconds must be a number above 0"},
        {{"autoplay", "--store", (tmp / "no" / "store.db").string()}, 2, "cannot be opened or created"},
        {{"map", "--scene", "GamePlayHospital", "--level", "0x1", "--out", out}, 2,
         "--level must be a whole number from 1 to 2147483647, got '0x1'"},
        {{"map", "--scene", "GamePlayHospital", "--level", "1", "--seed", "", "--out", out}, 2, "--seed must be a whole number"},
        {{"autoplay", "--all", "--mode", "hospital"}, 2, "--all plays every level"},
        {{"autoplay", "--seed", "x3"}, 2, "--seed must be a whole number"},
        {{"autoplay", "--seed", ""}, 2, "--seed must be a whole number"},
    };
    for (const BadArgs& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--content", NW_CONTENT_DIR});
        Outcome r = run(args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.message << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Exactly one newline: a usage text after the message would fail, and so would a message
        // without its line end.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(LevelCommands, LevelsSaysWhichScenesAreStaleAndWritesThem) {
    // A content folder of its own: the shipped hospital levels with one level changed.
    fs::copy(NW_CONTENT_DIR, tmp / "content", fs::copy_options::recursive);
    Outcome fresh = run({"levels", "--content", (tmp / "content").string()});
    EXPECT_EQ(fresh.exit_code, 0) << fresh.err;
    EXPECT_NE(fresh.out.find("GamePlayHospital is up to date"), std::string::npos) << fresh.out;

    std::string text = read_file(tmp / "content/levels/hospital_1.txt");
    // Both strings are 18 characters long, so nothing after them shifts. If the shipped level no
    // longer had this setting, find would return npos and replace would throw.
    text.replace(text.find("closing=AUTO_CLOSE"), 18, "closing=DONT_CLOSE");
    // The unnamed stream closes at the end of this statement, so the next command reads the whole
    // file.
    std::ofstream(tmp / "content/levels/hospital_1.txt", std::ios::binary) << text;
    Outcome stale = run({"levels", "--content", (tmp / "content").string()});
    EXPECT_EQ(stale.exit_code, 1);
    EXPECT_NE(stale.out.find("GamePlayHospital is out of date"), std::string::npos) << stale.out;
    // The same stale scene also fails check, which reports it on standard error, while levels
    // reports it on standard output.
    Outcome check = run({"check", "--content", (tmp / "content").string()});
    EXPECT_EQ(check.exit_code, 1);
    EXPECT_NE(check.err.find("out of date with its layouts"), std::string::npos) << check.err;

    Outcome write = run({"levels", "--write", "--content", (tmp / "content").string()});
    EXPECT_EQ(write.exit_code, 0) << write.err;
    EXPECT_NE(read_file(tmp / "content/scenes/GamePlayHospital.json").find("DONT_CLOSE"), std::string::npos);
    EXPECT_EQ(run({"check", "--content", (tmp / "content").string()}).exit_code, 0);

    // A broken layout is one line naming the file and line; nothing is written.
    std::ofstream(tmp / "content/levels/hospital_1.txt", std::ios::app) << "Z window\n";
    Outcome broken = run({"levels", "--write", "--content", (tmp / "content").string()});
    EXPECT_EQ(broken.exit_code, 1);
    EXPECT_NE(broken.err.find("hospital_1.txt:"), std::string::npos) << broken.err;
    EXPECT_NE(broken.err.find("unknown piece 'window'"), std::string::npos) << broken.err;
}

}  // namespace
