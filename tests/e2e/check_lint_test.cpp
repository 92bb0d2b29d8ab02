// `nightward check` beyond the loader: labelled lines, problems and warnings counted apart, the
// build list, doors a player walks through, what types look up while running, and text from
// data printed escaped.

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

// The demo list names scenes the tools run that the game does not ship: check loads them, does
// not warn that the build list lacks them, and refuses a demo that is also a game scene.
TEST_F(Cli, CheckLoadsTheDemosAndRefusesADemoThatIsAlsoAGameScene) {
    fs::create_directories(tmp / "scenes");
    std::ofstream(tmp / "build.json") << R"({"scenes": ["Hall"]})";
    std::ofstream(tmp / "demos.json") << R"({"scenes": ["Hall", "Yard"]})";
    std::ofstream(tmp / "scenes" / "Hall.json") << R"({"scene": "Hall", "objects": []})";
    std::ofstream(tmp / "scenes" / "Yard.json") << R"({"scene": "Yard", "objects": []})";
    Outcome r = run({"check", "--content", tmp.string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(lines_of(r.err), (std::vector<std::string>{"error: " + (tmp / "demos.json").string() +
                                                         ": /scenes/0: 'Hall' is a game scene (build position 0), not a demo"}));
    EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{"check: 2 scenes, 1 problem, 0 warnings"}));
}

// What types find while running: a missing class-wide instance is a warning, a scene to load
// that the build list lacks an error; a survivor of an earlier scene provides but is not said
// twice.
TEST_F(Cli, CheckFindsWhatTypesLookUpWhileRunning) {
    Outcome r = run({"check", "--content", (data_dir / "reliances").string()});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    const std::vector<std::string> err = lines_of(r.err);
    const auto count = [&](const std::string& part) {
        return std::count_if(err.begin(), err.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    struct Expected {
        const char* line;
        int times;
    };
    const Expected expected[] = {
        {"warning: Lobby.json: MessengerClass on 'hud' (and 1 more) uses CommonScript.Instance, and the scene has no "
         "CommonScript",
         1},
        {"error: Lobby.json: GameManager on 'flow' loads the scene 'LoadingScreen', which is not in the build list", 1},
        {"error: Lobby.json: AdsManager on 'ads' has nextScntoLoad 'Ofice', which is not a scene of the build list", 1},
        {"warning: Office.json: leveltrigger on 'goal' uses GameManager.Instance, and the scene has no GameManager", 1},
        {"warning: Office.json: PINpad on 'pad' uses LEVEL_pins_handler.Instance, and the scene has no "
         "LEVEL_pins_handler",
         1},
        {"PINNote", 0},                  // its registry is on an inactive object, which counts
        {"Office.json: AdsManager", 0},  // the survivor was checked with Lobby
        {"Office.json: MessengerClass", 0},
    };
    for (const Expected& e : expected) EXPECT_EQ(count(e.line), e.times) << e.line << "\n" << r.err;
    ASSERT_FALSE(lines_of(r.out).empty());
    EXPECT_EQ(lines_of(r.out).back(), "check: 2 scenes, 2 problems, 3 warnings") << r.err;
}

TEST_F(Cli, DescribeListsWhatATypeReliesOn) {
    Outcome text = run({"describe", "leveltrigger"});
    EXPECT_NE(text.out.find("  relies on:\n    GameManager.Instance (a GameManager in the scene)\n"), std::string::npos)
        << text.out;
    EXPECT_EQ(run({"describe", "DebugLog"}).out.find("relies on"), std::string::npos) << "only types that rely say so";
    Outcome doc = run({"describe", "AdsManager", "--json"});
    const json types = json::parse(doc.out)["types"];
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0]["relies_on"],
              json::parse(R"([{"kind": "scene_field", "name": "nextScntoLoad", "inherited_from": null}])"));
}

}  // namespace
