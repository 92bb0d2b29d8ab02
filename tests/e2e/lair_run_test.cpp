// The Lair demo scene as a whole headless run: the enemy goes round the wall on the baked
// navigation mesh, its jaws' trigger list drains the player's health, and the flow
// controller's game over comes up once health is gone.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "e2e/sim_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using nw::test::read_json;
using nw::test::run_sim;

// The object with scene id `id` in a snapshot, or null.
const json* object_in(const json& snapshot, const std::string& id) {
    for (const json& o : snapshot["objects"])
        if (o.contains("id") && o["id"] == id) return &o;
    return nullptr;
}

const json* component_of(const json& object, const std::string& type) {
    for (const json& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

// A value of the scene file: the first component of `type` on object `id`.
json scene_value(const std::string& id, const std::string& type, const std::string& field) {
    json doc = read_json(fs::path(NW_CONTENT_DIR) / "scenes" / "Lair.json");
    for (const json& o : doc["objects"])
        if (o.value("id", "") == id)
            for (const json& c : o["components"])
                if (c["type"] == type) return c.value(field, json());
    return {};
}

class LairRun : public ::testing::Test {
protected:
    nw::test::TempDir dir;
    const fs::path& tmp = dir.path();
};

TEST_F(LairRun, TheEnemyGoesRoundTheWallBitesThroughItsTriggerListAndTheGameIsOver) {
    // Every 5th frame of 24 s: Rex runs at 3.5 a second, so no crossing of the wall is missed.
    std::string frames;
    for (int f = 5; f <= 24 * 60; f += 5) frames += (frames.empty() ? "" : ",") + std::to_string(f);
    const fs::path snap = tmp / "snap.json";
    nw::test::SimRun r = run_sim({"--scene", "Lair", "--input", std::string(NW_CONTENT_DIR) + "/input/lair.json",
                                  "--seconds", "24", "--store", (tmp / "p.db").string(), "--snapshot", frames,
                                  "--snapshot-out", snap.string()},
                                 tmp);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "") << "the demo runs without a warning or an error";
    json doc = read_json(snap);
    ASSERT_FALSE(doc.is_discarded());
    ASSERT_FALSE(doc["snapshots"].empty());

    // The middle wall's footprint, as the scene places it: Rex's centre never enters it.
    const float wall_half_x = 10, wall_z = 3, wall_half_z = 0.5f;
    bool over_seen = false;
    for (const json& s : doc["snapshots"]) {
        const json* rex = object_in(s, "rex");
        const json* visitor = object_in(s, "visitor");
        const json* over = object_in(s, "over");
        ASSERT_TRUE(rex && visitor && over);
        const json& p = (*rex)["position"];
        EXPECT_FALSE(std::fabs(p[0].get<float>()) < wall_half_x && std::fabs(p[2].get<float>() - wall_z) < wall_half_z)
            << "Rex walks round the wall, never through it: frame " << s["frame"] << " at " << p;
        const float health = (*component_of(*visitor, "PlayerControls"))["fields"]["currentHealth"];
        if ((*over)["active"].get<bool>()) {
            EXPECT_LE(health, 0) << "the game over comes only once health is gone: frame " << s["frame"];
            over_seen = true;
        }
    }
    EXPECT_TRUE(over_seen) << "the flow controller's game over screen came up";

    const json& last = doc["snapshots"].back();
    const json& rex_at = (*object_in(last, "rex"))["position"];
    const json& visitor_at = (*object_in(last, "visitor"))["position"];
    EXPECT_LT(std::hypot(rex_at[0].get<float>() - visitor_at[0].get<float>(),
                         rex_at[2].get<float>() - visitor_at[2].get<float>()),
              2.5f)
        << "Rex caught up with the visitor on the far side of the wall";

    // Each bite is one HealthDamage of one physics step (0.02 s) at the scene's rate: as many
    // bites as it takes to empty a health of 1, and at most one more in the second of real time
    // before the game over screen freezes the game.
    const float rate = scene_value("visitor", "PlayerControls", "healthDamageRate");
    const int bites_to_empty = static_cast<int>(std::ceil(1 / (rate * 0.02f)));
    int bites = 0;
    for (size_t at = r.out.find("Rex bites"); at != std::string::npos; at = r.out.find("Rex bites", at + 1)) ++bites;
    EXPECT_GE(bites, bites_to_empty);
    EXPECT_LE(bites, bites_to_empty + 1);
}

}  // namespace
