// The game shell end to end: `nightward sim` plays scripted input (tests/data/shell/) through the
// start-up scene, the main menu, the mode selection and the loading screen into the shipped
// hospital, and into the two-level demo scene, whose note, pad, hint lists, gas and timer the
// game's levels do not have. The demo stands in for the hospital in a content folder that each
// test assembles from the shipped one, so the mode button and the loading screen reach it as
// they reach a mode.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/settings_store.h"
#include "sim_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Plays scripted runs of the game and checks each in three ways: the order of lines in its log,
// snapshots of the scene at chosen frames, and the settings left in the store. The fixture builds
// a content folder and a store path in a temporary directory; sim() runs the program on them and
// refills the snapshots that the test then reads by object id. The store is opened directly before
// a run to set up progress, or after it to read the result. The frame numbers belong to the input
// scripts, so a change in a script's timing means changing them too.
const fs::path shipped = NW_CONTENT_DIR;
const fs::path inputs = fs::path(NW_TEST_DATA_DIR) / "shell";

using nw::test::read_json;
using nw::test::SimRun;

// The temporary stream closes at the end of the statement, so the file is complete before a run
// reads it.
void write_json(const fs::path& file, const json& doc) { std::ofstream(file) << doc.dump(1); }

// The first line of `expected` that `out` does not hold after the lines before it, or nullopt
// when every line comes in that order (other lines may come in between).
std::optional<std::string> missing_in_order(const std::string& out, const std::vector<std::string>& expected) {
    // One stream serves all the expected lines, so each search starts after the last match. A line
    // expected twice must therefore appear twice, and the first one missing uses up the rest of
    // the log.
    std::istringstream in(out);
    std::string line;
    for (const std::string& want : expected) {
        bool found = false;
        while (!found && std::getline(in, line)) found = line == want;
        if (!found) return want;
    }
    return std::nullopt;
}

// One snapshot of a run, looked up by the ids the scene files give their objects.
class Snapshot {
public:
    // Builds two indexes over the document: instance number to id, since screen texts name their
    // object by number, and id to the object's JSON. Objects without a string id are left out and
    // cannot be looked up.
    explicit Snapshot(json doc) : doc_(std::move(doc)) {
        for (const json& o : doc_["objects"]) {
            if (!o["id"].is_string()) continue;
            ids_[o["instance_id"].get<int>()] = o["id"].get<std::string>();
            // Points into doc_ instead of copying, so doc_ must not be changed once the indexes
            // are built.
            objects_[o["id"].get<std::string>()] = &o;
        }
    }
    std::string scene() const { return doc_["scene"]; }
    double time_scale() const { return doc_["time_scale"]; }
    // The text an object shows on screen; nullopt when it is not visible.
    std::optional<std::string> text(const std::string& id) const {
        // Only texts on screen are listed here, so a hidden object and an unknown id both give
        // nullopt.
        for (const json& t : doc_["screen"]["texts"]) {
            auto it = ids_.find(t["object"].get<int>());
            if (it != ids_.end() && it->second == id) return t["text"].get<std::string>();
        }
        return std::nullopt;
    }
    // An id that is not in the snapshot also gives false, so a misspelt id would satisfy an
    // EXPECT_FALSE.
    bool active(const std::string& id) const {
        auto it = objects_.find(id);
        return it != objects_.end() && (*it->second)["active_in_hierarchy"].get<bool>();
    }
    // The enabled flag, a setting or a state value of the object's first component of `type`;
    // null when absent.
    json value(const std::string& id, const std::string& type, const std::string& name) const {
        auto it = objects_.find(id);
        if (it == objects_.end()) return nullptr;
        for (const json& c : (*it->second)["components"]) {
            // A component of the right type that lacks the name does not end the search; the next
            // one of that type is tried. Within one component, a setting is found before a state
            // value of the same name.
            if (c["type"] != type) continue;
            if (name == "enabled") return c["enabled"];
            if (c["fields"].contains(name)) return c["fields"][name];
            if (c["state"].contains(name)) return c["state"][name];
        }
        return nullptr;
    }
    // Empty for an unknown id, which is why the tests assert a size of 3 before they index the
    // result.
    std::vector<double> position(const std::string& id) const {
        auto it = objects_.find(id);
        return it == objects_.end() ? std::vector<double>{} : (*it->second)["position"].get<std::vector<double>>();
    }

private:
    json doc_;
    std::map<int, std::string> ids_;
    std::map<std::string, const json*> objects_;
};

// A text that is not shown becomes -1, which falls outside the 100 to 999 range expected of the
// cash figures. Text that does not start with a number makes stoi throw.
int number(const std::optional<std::string>& text) { return text ? std::stoi(*text) : -1; }

// googletest builds a new fixture for each test, so every test gets its own directory, content and
// store. A test may point content elsewhere after SetUp, since sim() reads it at the time of the
// call.
class ShellRoad : public ::testing::Test {
protected:
    void SetUp() override {
        content = tmp / "content";
        fs::create_directories(content / "scenes");
        // These folders are used as shipped, so links are enough. The scenes folder has to be a
        // real one, because some of its files are rewritten below and writing through a link would
        // change the shipped content.
        for (const char* dir : {"prefabs", "assets", "fonts", "resources"})
            fs::create_directory_symlink(shipped / dir, content / dir);
        for (const char* scene : {"MainMenu", "LevelSelection", "LoadingScreen"})
            fs::copy_file(shipped / "scenes" / (std::string(scene) + ".json"),
                          content / "scenes" / (std::string(scene) + ".json"));
        // The start-up scene moves on to the main menu, as the game's does.
        json start_up = read_json(shipped / "scenes" / "StartUp.json");
        // Both loops take references, so the change lands in start_up itself before it is written
        // out.
        for (json& o : start_up["objects"])
            for (json& c : o["components"])
                if (c["type"] == "AdsManager") c["nextScntoLoad"] = "MainMenu";
        write_json(content / "scenes" / "StartUp.json", start_up);
        json demo = read_json(shipped / "scenes" / "ShellDemo.json");
        // The name inside the file changes along with the file name, and the snapshots then report
        // the demo as GamePlayHospital.
        demo["scene"] = "GamePlayHospital";
        write_json(content / "scenes" / "GamePlayHospital.json", demo);
        // Lists exactly the scenes placed in the folder above, with the start-up scene first.
        write_json(content / "build.json",
                   json{{"scenes", {"StartUp", "MainMenu", "LevelSelection", "LoadingScreen", "GamePlayHospital"}}});
        store = (tmp / "progress.db").string();
    }

    // `nightward sim` on the assembled content with the test's store; the snapshots taken after
    // `frames` land in `snapshots`.
    SimRun sim(const std::string& scene, const std::string& input, int total_frames, const std::vector<int>& frames) {
        std::string list;
        // Joins the frames with commas for the command line: {1900, 2279, 3100} becomes
        // "1900,2279,3100".
        for (int f : frames) list += (list.empty() ? "" : ",") + std::to_string(f);
        const fs::path snap = tmp / "snapshots.json";
        SimRun r = nw::test::run_nightward({"sim", "--content", content.string(), "--store", store, "--scene", scene,
                                            "--input", (inputs / input).string(), "--frames",
                                            std::to_string(total_frames), "--snapshot", list, "--snapshot-out",
                                            snap.string()},
                                           tmp);
        // Cleared before reading, so that a run without usable output leaves the list empty and
        // fails the test's size check instead of showing an earlier run's snapshots.
        snapshots.clear();
        json doc = read_json(snap);
        if (!doc.is_discarded())
            for (const json& s : doc["snapshots"]) snapshots.emplace_back(s);
        return r;
    }

    nw::test::TempDir temp;
    // Refers to the path held by temp, so temp must stay declared above it; members are
    // initialised in the order of their declaration.
    const fs::path& tmp = temp.path();
    fs::path content;
    std::string store;
    std::vector<Snapshot> snapshots;
};

TEST_F(ShellRoad, FromTheMenusThroughTheFirstLevelAndTheLoadingScreenIntoTheSecond) {
    // The three snapshots catch the level complete screen, the same screen after the rewarded
    // video, and the second level at the end of the run.
    SimRun r = sim("StartUp", "road.json", 3100, {1900, 2279, 3100});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "") << "no warning or error anywhere on the road";
    // The start line is expected twice for each level load, so four separate lines are needed over
    // the whole run.
    EXPECT_EQ(missing_in_order(r.out, {"Menu: play", "Selection: hospital", "Loading: holding",
                                       "Demo: the level starts", "Demo: the level starts",
                                       "Demo: the pad accepts the code", "Demo: the door opens",
                                       "Closed rewarded from: house -> Completed True", "Demo: next mission",
                                       "Loading: holding", "Demo: the level starts", "Demo: the level starts"}),
              std::nullopt)
        << r.out;
    ASSERT_EQ(snapshots.size(), 3u);

    const Snapshot& complete = snapshots[0];
    EXPECT_EQ(complete.scene(), "GamePlayHospital");
    EXPECT_EQ(complete.text("complete/panel/title"), "Level Complete");
    EXPECT_EQ(complete.text("hud/pause/label"), std::nullopt) << "the HUD is off behind the screen";
    const int level_cash = number(complete.text("complete/panel/level_cash"));
    const int earned_cash = number(complete.text("complete/panel/earned_cash"));
    const int first_total = number(complete.text("complete/panel/total_cash"));
    EXPECT_GE(level_cash, 100);
    EXPECT_LE(level_cash, 999);
    EXPECT_GE(earned_cash, 100);
    EXPECT_LE(earned_cash, 999);
    // The amounts vary within a range, so the test checks how they relate rather than fixed sums.
    EXPECT_EQ(first_total, level_cash + earned_cash);
    for (int task = 0; task < 3; ++task)
        EXPECT_EQ(complete.value("hints_0/panel/list/hint_" + std::to_string(task) + "/tick", "Toggle", "enabled"), true)
            << "the note, the pad and the door each ticked their task, task " << task;
    // The tasks count from 0 to 2, so 3 means that the list has moved past its last one.
    EXPECT_EQ(complete.value("hints_0", "HintCanvas", "currentHint"), 3);

    const Snapshot& doubled = snapshots[1];
    // With 300 and 400 earned, the first total is 700 and this screen must show 1400.
    EXPECT_EQ(number(doubled.text("complete/panel/total_cash")), 2 * first_total) << "the video was watched";

    const Snapshot& second = snapshots[2];
    EXPECT_EQ(second.scene(), "GamePlayHospital");
    EXPECT_TRUE(second.active("levels/level_1"));
    EXPECT_FALSE(second.active("levels/level_0"));
    EXPECT_FALSE(second.active("complete"));
    const std::vector<double> at = second.position("player");
    ASSERT_EQ(at.size(), 3u);
    // Only the first and third coordinates are compared; the height is left open.
    EXPECT_NEAR(at[0], 20, 0.01) << "at level 1's spawn point";
    EXPECT_NEAR(at[2], 0, 0.01);
    EXPECT_EQ(second.text("hud_mission"), "Get through the gas");
    EXPECT_EQ(second.time_scale(), 1);

    // Opened after the run has ended, so it reads what the program left behind.
    nw::SettingsStore progress(store);
    // Levels count from 0 here, so 1 matches levels/level_1 being active above.
    EXPECT_EQ(progress.get_int("ShellDemoLevel"), 1);
    // The doubled total is paid on top of the first, which makes three times the first in all:
    // with 700 that is 1000 + 700 + 1400 = 3100.
    EXPECT_EQ(progress.get_int("Currency"), 1000 + 3 * first_total)
        << "the flow controller's 1000, the screen's payment and the doubled payment on top";
    EXPECT_EQ(progress.get_int("SelectedSceneIndex"), 1);
    EXPECT_EQ(progress.get_int("Help"), 1);
    EXPECT_FALSE(progress.has_key("ModeUnlock")) << "only the last level of a mode unlocks the next";
}

// The same road on the shipped game, into the real hospital: its first level (a door that opens
// as the player comes up, a second one opened with use) ends through its goal, pays, and next
// mission brings up the second level.
TEST_F(ShellRoad, TheShippedGameFromTheMenusThroughTheHospitalsFirstLevelIntoItsSecond) {
    // Replaces the folder assembled in SetUp. The store still lies in the temporary directory, so
    // the run writes its progress there.
    content = shipped;
    SimRun r = sim("StartUp", "hospital.json", 2950, {1650, 2199, 2950});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "") << "no warning or error anywhere on the road";
    EXPECT_EQ(missing_in_order(r.out, {"Menu: play", "Selection: hospital", "Loading: holding",
                                       "Closed rewarded from: house -> Completed True", "Loading: holding"}),
              std::nullopt)
        << r.out;
    ASSERT_EQ(snapshots.size(), 3u);

    const Snapshot& complete = snapshots[0];
    EXPECT_EQ(complete.scene(), "GamePlayHospital");
    EXPECT_TRUE(complete.active("level1"));
    EXPECT_EQ(complete.text("complete/panel/title"), "Level Complete");
    EXPECT_EQ(complete.text("hud/pause/label"), std::nullopt) << "the HUD is off behind the screen";
    EXPECT_FALSE(complete.active("level1/goal")) << "the goal fired once";
    const int first_total = number(complete.text("complete/panel/total_cash"));
    EXPECT_EQ(first_total, number(complete.text("complete/panel/level_cash")) +
                               number(complete.text("complete/panel/earned_cash")));
    EXPECT_EQ(number(snapshots[1].text("complete/panel/total_cash")), 2 * first_total) << "the video was watched";

    const Snapshot& second = snapshots[2];
    EXPECT_EQ(second.scene(), "GamePlayHospital");
    // The object names count from 1 while the stored HospitalLevel counts from 0, so level2 goes
    // with the stored value 1 below.
    EXPECT_TRUE(second.active("level2"));
    EXPECT_FALSE(second.active("level1"));
    // The spawn point is read from the same snapshot, so moving it in the scene file does not
    // break the test.
    const std::vector<double> at = second.position("player"), spawn = second.position("level2/spawn");
    ASSERT_EQ(at.size(), 3u);
    ASSERT_EQ(spawn.size(), 3u);
    EXPECT_NEAR(at[0], spawn[0], 0.01) << "at level 2's spawn point";
    EXPECT_NEAR(at[2], spawn[2], 0.01);
    // The label was hidden behind the complete screen, so seeing it again shows that the HUD is
    // back.
    EXPECT_EQ(second.text("hud/pause/label"), "Pause");
    EXPECT_EQ(second.time_scale(), 1);

    nw::SettingsStore progress(store);
    EXPECT_EQ(progress.get_int("HospitalLevel"), 1);
    EXPECT_EQ(progress.get_int("Currency"), 1000 + 3 * first_total);
    EXPECT_EQ(progress.get_int("SelectedSceneIndex"), 1);
    EXPECT_FALSE(progress.has_key("ModeUnlock")) << "only the last level of a mode unlocks the next";
}

TEST_F(ShellRoad, HealthRunningOutShowsTheGameOverScreenAndRestartReplaysTheSameLevel) {
    {
        // The inner block closes the store before the program opens the same file.
        nw::SettingsStore progress(store);
        // Starts the run on the second level, the one with the gas, without playing through the
        // first.
        progress.set_int("ShellDemoLevel", 1);
        progress.set_int("Currency", 500);
    }
    // Begins in the level itself and skips the menus. The snapshots fall while health drains, on
    // the game over screen, and after the restart.
    SimRun r = sim("GamePlayHospital", "gas.json", 2700, {1400, 1700, 2700});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Two start lines must come before the damage and two more after the restart, which shows that
    // the level was loaded again and not just resumed.
    EXPECT_EQ(missing_in_order(r.out, {"Demo: the level starts", "Demo: the level starts", "Health Damage",
                                       "Demo: restart", "Loading: holding", "Demo: the level starts",
                                       "Demo: the level starts"}),
              std::nullopt)
        << r.out;
    ASSERT_EQ(snapshots.size(), 3u);

    const Snapshot& draining = snapshots[0];
    EXPECT_TRUE(draining.active("levels/level_1"));
    // nullopt means the title is not on screen yet, so the next snapshot shows a real change.
    EXPECT_EQ(draining.text("game_over/panel/title"), std::nullopt);
    EXPECT_EQ(draining.time_scale(), 1);

    const Snapshot& over = snapshots[1];
    EXPECT_EQ(over.text("game_over/panel/title"), "Game Over");
    EXPECT_EQ(over.text("hud/pause/label"), std::nullopt);
    EXPECT_EQ(over.time_scale(), 0) << "frozen behind the screen";

    const Snapshot& again = snapshots[2];
    EXPECT_EQ(again.scene(), "GamePlayHospital");
    EXPECT_TRUE(again.active("levels/level_1")) << "the stored progress still points at level 1";
    EXPECT_EQ(again.text("game_over/panel/title"), std::nullopt);
    EXPECT_EQ(again.text("hud/pause/label"), "Pause");
    // The restart has to undo the freeze, or the replayed level would stand still.
    EXPECT_EQ(again.time_scale(), 1);

    nw::SettingsStore progress(store);
    EXPECT_EQ(progress.get_int("ShellDemoLevel"), 1);
    EXPECT_EQ(progress.get_int("Currency"), 500) << "a game over pays nothing";
}

}  // namespace
