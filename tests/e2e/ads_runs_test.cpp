// Whole headless runs of the shipped content under the ads policies: the start-up scene's
// consent dialog on a first run and not on the next, and flows that complete without fill.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/sim_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using nw::test::read_json;
using nw::test::SimRun;

// Runs the simulator from its command line and judges it by exit code, error output, log text and
// JSON snapshots. A test writes clicks tied to frame numbers into an input file, passes it with a
// store path and, where needed, an ads policy, and then reads back the snapshots of chosen frames.
// The files live in the fixture's temporary directory, so tests share no saved progress. Frame
// numbers build on one another: five seconds are 300 frames, so moving the consent click moves all
// that follows.
class AdsRuns : public ::testing::Test {
protected:
    // `nightward sim` on the shipped content, stdout and stderr captured in files.
    SimRun sim(const std::vector<std::string>& args) const { return nw::test::run_sim(args, tmp); }

    // The scene of each snapshot written to `file`.
    static std::vector<std::string> scenes_of(const fs::path& file) {
        std::vector<std::string> out;
        json doc = read_json(file);
        // A document that did not parse gives an empty list, so the caller's comparison fails with
        // a readable message instead of an exception.
        if (doc.is_discarded()) return out;
        for (const json& s : doc["snapshots"]) out.push_back(s["scene"]);
        return out;
    }
    // Whether the object with scene id `id` is active in the snapshot.
    static bool active_in(const json& snapshot, const std::string& id) {
        for (const json& o : snapshot["objects"])
            if (o.contains("id") && o["id"] == id) return o["active"];
        // An object that is absent gives the same answer as an inactive one, so a false result
        // does not show that the object is in the scene.
        return false;
    }

    // Has to be declared before tmp, which is a reference to this directory's path.
    nw::test::TempDir dir;
    const fs::path& tmp = dir.path();
};

// The scene the start-up scene moves on to, as its facade's settings name it.
std::string next_after_start_up() {
    json doc = read_json(fs::path(NW_CONTENT_DIR) / "scenes" / "StartUp.json");
    for (const json& o : doc["objects"])
        for (const json& c : o.value("components", json::array()))
            if (c["type"] == "AdsManager") return c["nextScntoLoad"];
    // With no AdsManager in the scene the name is empty, which the callers that assert "MainMenu"
    // report at once.
    return {};
}

TEST_F(AdsRuns, AFirstRunAsksForConsentYesMovesOnFiveSecondsLaterAndTheNextRunDoesNotAsk) {
    const std::string next = next_after_start_up();
    ASSERT_EQ(next, "MainMenu") << "the start-up scene leads to the main menu";
    // Both runs use this one store; it is how the answer given in the first reaches the second.
    const std::string store = (tmp / "progress.db").string();
    const fs::path input = tmp / "yes.json";
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the simulator reads it.
    std::ofstream(input) << R"({ "events": [ { "frame": 30, "click": "consent/panel/yes" } ] })";

    const fs::path first_snap = tmp / "first.json";
    // Frames 20, 325 and 340 lie before the answer, just before the change due at 30 + 300 = 330,
    // and just after it.
    SimRun first = sim({"--scene", "StartUp", "--store", store, "--input", input.string(), "--frames", "360",
                     "--snapshot", "20,325,340", "--snapshot-out", first_snap.string()});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    EXPECT_EQ(first.err, "");
    json doc = read_json(first_snap);
    ASSERT_FALSE(doc.is_discarded());
    EXPECT_TRUE(active_in(doc["snapshots"][0], "consent")) << "the dialog is up before the answer";
    EXPECT_EQ(scenes_of(first_snap), (std::vector<std::string>{"StartUp", "StartUp", next}))
        << "the answer at frame 30 moves on 5 s later, at frame 330";

    const fs::path second_snap = tmp / "second.json";
    // No input file is passed, so nothing can click the dialog away. The wait now counts from the
    // start, and frames 295 and 310 lie on either side of 300.
    SimRun second = sim({"--scene", "StartUp", "--store", store, "--frames", "320", "--snapshot", "1,295,310",
                      "--snapshot-out", second_snap.string()});
    ASSERT_EQ(second.exit_code, 0) << second.err;
    EXPECT_EQ(second.err, "");
    json again = read_json(second_snap);
    ASSERT_FALSE(again.is_discarded());
    EXPECT_FALSE(active_in(again["snapshots"][0], "consent"));
    EXPECT_FALSE(active_in(again["snapshots"][1], "consent"));
    EXPECT_EQ(scenes_of(second_snap), (std::vector<std::string>{"StartUp", "StartUp", next}))
        << "5 s after the first frame, without asking";
}

TEST_F(AdsRuns, WithoutFillTheStartUpStillMovesOn) {
    const std::string next = next_after_start_up();
    const fs::path input = tmp / "no.json";
    std::ofstream(input) << R"({ "events": [ { "frame": 10, "click": "consent/panel/no" } ] })";
    const fs::path snap = tmp / "snap.json";
    // The answer at frame 10 makes the change due at 310, so the snapshot at 330 leaves 20 frames
    // to spare.
    SimRun r = sim({"--scene", "StartUp", "--store", (tmp / "p.db").string(), "--ads-policy", "no-fill", "--input",
                 input.string(), "--frames", "330", "--snapshot", "330", "--snapshot-out", snap.string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(scenes_of(snap), std::vector<std::string>{next});
}

// The shop's component fields in a snapshot.
json shop_fields(const json& snapshot) {
    for (const json& o : snapshot["objects"])
        if (o.contains("id") && o["id"] == "shop")
            for (const json& c : o["components"])
                if (c["type"] == "AvatarSelection") return c["fields"];
    // A missing shop gives a null value, whose playerIndex cannot equal 1, so the caller's check
    // fails.
    return {};
}

TEST_F(AdsRuns, TenWatchedVideosUnlockAnAvatarInTheShop) {
    // The clicks below name objects of the menu, so a start-up scene that led elsewhere would make
    // the rest of the run meaningless.
    ASSERT_EQ(next_after_start_up(), "MainMenu");
    const fs::path input = tmp / "videos.json";
    {
        // Consent at frame 10 reaches the menu at 310; its Avatars button opens the shop.
        json events = json::array({{{"frame", 10}, {"click", "consent/panel/yes"}},
                                   {{"frame", 320}, {"click", "menu/panel/avatars"}},
                                   {{"frame", 330}, {"click", "shop/right"}}});
        // The clicks fall at 340, 380 and so on up to 700. The 40 frames between them leave time
        // for a video to end before the next is asked for, and the last has 60 frames until the
        // snapshot at 760.
        for (int i = 0; i < 10; ++i) events.push_back({{"frame", 340 + 40 * i}, {"click", "shop/unlock"}});
        std::ofstream(input) << json{{"events", events}}.dump();
    }
    const fs::path snap = tmp / "shop.json";
    // Frame 335 falls after the step to the second avatar at 330 and before the first unlock click
    // at 340.
    SimRun r = sim({"--scene", "StartUp", "--store", (tmp / "p.db").string(), "--ads-policy", "complete:0.5",
                    "--input", input.string(), "--frames", "760", "--snapshot", "335,760", "--snapshot-out",
                    snap.string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    json doc = read_json(snap);
    ASSERT_FALSE(doc.is_discarded());
    EXPECT_TRUE(active_in(doc["snapshots"][0], "shop/unlock")) << "the second avatar is locked at first";
    EXPECT_FALSE(active_in(doc["snapshots"][0], "shop/select"));
    EXPECT_TRUE(active_in(doc["snapshots"][1], "shop/select")) << "unlocked: it can be chosen";
    EXPECT_FALSE(active_in(doc["snapshots"][1], "shop/buy"));
    EXPECT_FALSE(active_in(doc["snapshots"][1], "shop/unlock"));
    // The index counts from 0, so 1 is the second avatar, the one reached by the single click on
    // shop/right.
    EXPECT_EQ(shop_fields(doc["snapshots"][1])["playerIndex"], 1);
    size_t watched = 0;
    // Each search starts one character past the last match, so the loop counts all the matches in
    // the output: ten for ten clicks.
    for (size_t at = r.out.find("Closed rewarded from: house -> Completed True"); at != std::string::npos;
         at = r.out.find("Closed rewarded from: house -> Completed True", at + 1))
        ++watched;
    EXPECT_EQ(watched, 10u);
}

TEST_F(AdsRuns, WithoutFillTheShopStillLetsThePlayerGoOn) {
    const fs::path input = tmp / "nofill.json";
    // Order matters: the player moves to the locked avatar, asks for a video, goes back to the
    // first avatar and selects it.
    std::ofstream(input) << R"({ "events": [
        { "frame": 10, "click": "consent/panel/no" },
        { "frame": 320, "click": "menu/panel/avatars" },
        { "frame": 330, "click": "shop/right" },
        { "frame": 340, "click": "shop/unlock" },
        { "frame": 345, "click": "shop/left" },
        { "frame": 350, "click": "shop/select" } ] })";
    const fs::path snap = tmp / "snap.json";
    // Frame 342 is two frames after the unlock click and before the next click at 345, so it
    // records what that request put on the screen.
    SimRun r = sim({"--scene", "StartUp", "--store", (tmp / "p.db").string(), "--ads-policy", "no-fill", "--input",
                    input.string(), "--frames", "360", "--snapshot", "342,360", "--snapshot-out", snap.string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    json doc = read_json(snap);
    ASSERT_FALSE(doc.is_discarded());
    bool box = false;
    // The text is compared whole, line break included, so it has to match the message on the
    // screen letter for letter.
    for (const json& t : doc["snapshots"][0]["screen"]["boxes"])
        box = box || t["text"] == "Video Not Avaiable!\n Try again later";
    EXPECT_TRUE(box) << "the facade says there is no video";
    EXPECT_EQ(doc["snapshots"][1]["scene"], "LevelSelection") << "the first avatar is owned and goes on to play";
}

}  // namespace
