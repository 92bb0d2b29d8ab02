// The whole game, played by `nightward autoplay` from a fresh store: the consent dialog once,
// the main menu, the mode selection and the loading screen into each of the eighteen levels;
// the store ends with every mode open and the cash the levels paid. And a seeded run of one
// level whose log and trace must stay what they were (their hashes are in
// tests/data/golden/autoplay.txt; a change that alters them on purpose writes the new hashes
// this test prints there, and its commit says why the run changed).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "run_hash.h"

#include "platform/store/settings_store.h"
#include "sim_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}


class AutoplayRoad : public ::testing::Test {
protected:
    nw::test::TempDir dir;
    const fs::path& tmp = dir.path();
    std::string store = (tmp / "store.db").string();
};

TEST_F(AutoplayRoad, TheBotFinishesEveryLevelFromAFreshStoreThroughTheMenusAndOpensEveryMode) {
    nw::test::SimRun r = nw::test::run_nightward(
        {"autoplay", "--all", "--seed", "3", "--store", store, "--content", NW_CONTENT_DIR}, tmp);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;

    // The road, step by step: what the bot pressed, and each level as it came up.
    const std::regex done(R"(autoplay: (GamePlay\w+) level (\d): done in [0-9.]+ s, paid 1000 \+ (\d+))");
    std::vector<std::string> road;
    long long paid = 0;
    for (const std::string& line : lines_of(r.out)) {
        std::smatch m;
        if (std::regex_match(line, m, done)) {
            road.push_back(m[1].str() + " " + m[2].str());
            const int screen = std::stoi(m[3].str());
            EXPECT_GE(screen, 200) << line;
            EXPECT_LE(screen, 1998) << line;
            paid += 1000 + screen;
        } else if (line.rfind("autoplay: ", 0) == 0 && line.find(" levels done") == std::string::npos) {
            road.push_back(line.substr(10));
        }
    }
    std::vector<std::string> expected = {"the game starts in 'StartUp'", "consent dialog: Yes"};
    const std::vector<std::pair<std::string, std::string>> modes = {
        {"GamePlayHospital", "Hospital"}, {"GamePlayForest", "Forest"}, {"GamePlayGraveyard", "Graveyard"}};
    for (const auto& [scene, button] : modes) {
        if (scene != modes.front().first) expected.push_back("level complete: Main Menu");
        expected.insert(expected.end(), {"main menu: Play", "mode selection: " + button, "loading screen: " + scene});
        for (int level = 1; level <= 6; ++level) {
            if (level > 1) expected.insert(expected.end(), {"level complete: Next mission", "loading screen: " + scene});
            expected.push_back(scene + " " + std::to_string(level));
        }
    }
    EXPECT_EQ(road, expected) << "consent once, then every level through the menus and the loading screen, "
                                 "none reached by writing the store\n"
                              << r.out;
    EXPECT_NE(r.out.find(fmt::format("autoplay: 18 of 18 levels done, ")), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(fmt::format(" s of game time, {} cash paid", paid)), std::string::npos) << r.out;

    nw::SettingsStore progress(store);
    EXPECT_EQ(progress.get_int("ModeUnlock"), 2) << "every mode is open";
    EXPECT_EQ(progress.get_int("Currency"), paid) << "the cash the levels paid, no more, no less";
    for (const char* key : {"HospitalLevel", "ForestLevel", "GraveyardLevel"})
        EXPECT_EQ(progress.get_int(key, -1), 0) << key << ": each mode finished and started over";
    EXPECT_EQ(progress.get_int("SelectedSceneIndex"), 3);
}

// A level that fails is reported with its reason, and the road goes on: pause, main menu (through
// the start-up scene), and the next level reached by skipping ahead in the store.
TEST_F(AutoplayRoad, AFailedLevelIsReportedAndTheRoadGoesOnToTheNextOneThroughTheMainMenu) {
    nw::test::SimRun r = nw::test::run_nightward(
        {"autoplay", "--mode", "hospital", "--max-seconds", "3", "--store", store, "--content", NW_CONTENT_DIR}, tmp);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    const std::regex failed(R"(autoplay: GamePlayHospital level (\d): failed after [0-9.]+ s: out of time after 3 s)");
    std::vector<int> levels;
    int left_by_pause = 0;
    for (const std::string& line : lines_of(r.out)) {
        std::smatch m;
        if (std::regex_match(line, m, failed)) levels.push_back(std::stoi(m[1].str()));
        if (line == "autoplay: pause: Main Menu") ++left_by_pause;
    }
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 3, 4, 5, 6})) << r.out;
    EXPECT_EQ(left_by_pause, 5) << "between the six levels\n" << r.out;
    EXPECT_NE(r.out.find("autoplay: 0 of 6 levels done"), std::string::npos) << r.out;
    nw::SettingsStore progress(store);
    EXPECT_EQ(progress.get_int("Currency"), 0) << "a level not finished pays nothing";
    EXPECT_EQ(progress.get_int("HospitalLevel"), 5);
}

// One level of a mode a fresh store has not opened: the store is set as a designer skips ahead,
// and the road says so; the rest is the player's road.
TEST_F(AutoplayRoad, OneLevelOfALockedModeIsReachedBySkippingAheadInTheStore) {
    nw::test::SimRun r = nw::test::run_nightward(
        {"autoplay", "--mode", "forest", "--level", "3", "--store", store, "--content", NW_CONTENT_DIR}, tmp);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    for (const char* line : {"autoplay: the store is set to reach GamePlayForest level 3: \"ForestLevel\" 2, \"ModeUnlock\" 1",
                             "autoplay: mode selection: Forest", "autoplay: loading screen: GamePlayForest"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_NE(r.out.find("autoplay: GamePlayForest level 3: done in "), std::string::npos) << r.out;
    nw::SettingsStore progress(store);
    EXPECT_EQ(progress.get_int("ForestLevel"), 3);
    EXPECT_EQ(progress.get_int("ModeUnlock"), 1);
}

// The seeded run of one level: the pad's random code, the cash drawn and every step of the bot
// and the game follow from the seed. The trace's route and times show where a change bites.
TEST_F(AutoplayRoad, ASeededRunOfOneLevelKeepsItsGoldenLogAndTrace) {
    const fs::path trace = tmp / "trace.txt";
    nw::test::SimRun r = nw::test::run_nightward({"autoplay", "--mode", "hospital", "--level", "4", "--seed", "7",
                                                  "--store", store, "--trace-out", trace.string(), "--content",
                                                  NW_CONTENT_DIR},
                                                 tmp);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string log = r.out + r.err;
    const std::string steps = nw::test::read_text(trace);
    ASSERT_NE(steps.find("GamePlayHospital level 4: done"), std::string::npos) << steps;

    const std::map<std::string, std::string> now = {{"log", fnv1a(log)}, {"trace", fnv1a(steps)}};
    const fs::path golden = fs::path(NW_TEST_DATA_DIR) / "golden" / "autoplay.txt";
    std::map<std::string, std::string> kept;
    std::ifstream in(golden);
    for (std::string name, hash; in >> name >> hash;) kept[name] = hash;
    EXPECT_EQ(kept, now) << "The seeded autoplay run changed. If that is meant, put these lines in " << golden.string()
                         << " and say why in the commit:\nlog " << now.at("log") << "\ntrace " << now.at("trace")
                         << "\n--- log\n"
                         << log << "--- trace\n"
                         << steps;
}

}  // namespace
