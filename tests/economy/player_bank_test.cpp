// The player bank: loaded by name from the application's resources with its record defaults,
// retried after a missing asset, and copying an avatar's template into a scene.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "economy/player_bank.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "support/temp_dir.h"

namespace {

using nw::game::PlayerBank;

struct BankRig {
    // Declared first and so removed last: the folder outlives the engine that reads its content
    // from it.
    nw::test::TempDir dir;
    nw::CaptureSink capture;
    // Held by pointer because the folders and build.json have to exist before the engine is
    // constructed with this content folder.
    std::unique_ptr<nw::Engine> engine;
    BankRig() {
        std::filesystem::create_directories(dir / "resources");
        std::filesystem::create_directories(dir / "prefabs");
        std::ofstream(dir / "build.json") << R"({"scenes": []})";
        nw::EngineConfig cfg;
        cfg.content_dir = dir.path();
        engine = std::make_unique<nw::Engine>(cfg);
        engine->reset_scene("Shop");
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the next lookup. Writing the same name again replaces the old text, which the retry test
    // relies on.
    void write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }
};

TEST(PlayerBank, LoadsItsRecordsByNameWithTheirDefaults) {
    BankRig rig;
    // The first record gives only its object, so all its other values must come from the defaults;
    // the second overrides them one by one.
    rig.write("resources/PlayerBank.json", R"({ "type": "PlayerBank", "players": [
        { "playerObject": "nurse" },
        { "playerObject": "warden", "unlocked": true, "maxHealth": 90, "price": 1200 } ] })");
    const PlayerBank* bank = PlayerBank::Instance(*rig.engine);
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->players.size(), 2u);
    EXPECT_EQ(bank->players[0].playerObject, "nurse");
    EXPECT_FALSE(bank->players[0].unlocked);
    EXPECT_FLOAT_EQ(bank->players[0].maxHealth, 180);
    EXPECT_EQ(bank->players[0].price, 50000);
    EXPECT_TRUE(bank->players[1].unlocked);
    EXPECT_EQ(bank->players[1].price, 1200);
    EXPECT_EQ(PlayerBank::Instance(*rig.engine), bank) << "kept after the first use";
}

// Failure is not remembered: no file gives null, a file of another type gives null again, and the
// next lookup after a correct file succeeds, all on one engine. The two failed lookups log one
// error each, hence the count of 2.
TEST(PlayerBank, AMissingOrForeignAssetGivesNoneAndTheNextUseTriesAgain) {
    BankRig rig;
    EXPECT_EQ(PlayerBank::Instance(*rig.engine), nullptr);
    rig.write("resources/PlayerBank.json", R"({ "type": "AvatarList", "players": [] })");
    EXPECT_EQ(PlayerBank::Instance(*rig.engine), nullptr);
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error), 2) << "one line each time: " << ::testing::PrintToString(rig.capture.texts(nw::LogLevel::Error));
    rig.write("resources/PlayerBank.json", R"({ "type": "PlayerBank", "players": [ {} ] })");
    ASSERT_NE(PlayerBank::Instance(*rig.engine), nullptr);
    // The empty record still counts as a player; it is refused only when a player is to be created
    // from it.
    EXPECT_EQ(PlayerBank::Instance(*rig.engine)->players.size(), 1u);
}

TEST(PlayerBank, CreatesAPlayerFromARecordsTemplate) {
    BankRig rig;
    rig.write("prefabs/nurse.json", R"({ "prefab": "nurse", "objects": [
        { "id": "root", "name": "Nurse", "tag": "Player" },
        { "id": "eyes", "name": "Eyes", "parent": "root", "position": [0, 1.7, 0] } ] })");
    // The second record is left empty on purpose: index 1 is in range but has no template name,
    // which is the third refusal below.
    rig.write("resources/PlayerBank.json",
              R"({ "type": "PlayerBank", "players": [ { "playerObject": "nurse" }, {} ] })");
    const PlayerBank* bank = PlayerBank::Instance(*rig.engine);
    ASSERT_NE(bank, nullptr);
    nw::SceneObject* a = bank->create_player(rig.engine->scene(), 0);
    nw::SceneObject* b = bank->create_player(rig.engine->scene(), 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b) << "every call makes a copy of its own";
    EXPECT_EQ(a->name(), "Nurse");
    EXPECT_EQ(a->tag(), "Player");
    // Finding the child shows that the whole template was copied and not only its root object.
    ASSERT_NE(a->find_child("Eyes"), nullptr);

    const struct {
        int index;
        // The refusals cover the index equal to the size, a negative index, and a valid index
        // without a template. Each must return null and log one line of its own.
        const char* says;
    } refused[] = {{2, "no avatar record 2"}, {-1, "no avatar record -1"}, {1, "names no playerObject"}};
    for (const auto& r : refused) {
        EXPECT_EQ(bank->create_player(rig.engine->scene(), r.index), nullptr) << r.index;
        EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, r.says), 1) << r.index;
    }
}

}  // namespace
