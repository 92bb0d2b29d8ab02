// Data assets read into records, by name from the application's resources.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/services/application.h"
#include "platform/services/data_asset.h"
#include "support/temp_dir.h"

namespace nw::test {

struct BankEntry {
    // The macro also has to declare the static describe function that is defined below, since
    // nothing else in the struct does.
    NW_RECORD(BankEntry)
    std::string template_name;
    int price = 50000;
};

struct AvatarBank {
    NW_RECORD(AvatarBank)
    std::vector<BankEntry> players;
};

// The asset's key and the member differ because "template" is a C++ keyword. The default is given
// here and again in the member's initialiser, so change both together.
void BankEntry::describe(Describe<BankEntry>& d) {
    d.field("template", &BankEntry::template_name);
    d.field("price", &BankEntry::price, 50000);
}

void AvatarBank::describe(Describe<AvatarBank>& d) { d.field("players", &AvatarBank::players); }

namespace {

TEST(DataAsset, LoadsItsRecordOnFirstUseAndRetriesAfterAMissingOrWrongAsset) {
    CaptureSink capture;
    TempDir dir;
    Engine engine;
    Application::instance(engine).settings().resources_dir = dir.path();
    DataAsset<AvatarBank> bank("AvatarBank");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next get reads it. Each call replaces the earlier text.
    auto write = [&](const std::string& text) { std::ofstream(dir / "AvatarBank.json") << text; };

    EXPECT_EQ(bank.get(engine), nullptr);
    EXPECT_EQ(capture.count(LogLevel::Error, "there is no data asset 'AvatarBank'"), 1);

    write(R"({ "type": "Weather", "players": [] })");
    EXPECT_EQ(bank.get(engine), nullptr) << "an asset of another type";
    EXPECT_EQ(capture.count(LogLevel::Error, "AvatarBank.json: /type: expected \"AvatarBank\""), 1);

    write(R"({ "type": "AvatarBank", "players": [ { "template": "rider_a" }, { "template": "rider_b", "price": 900 } ] })");
    const AvatarBank* loaded = bank.get(engine);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->players.size(), 2u);
    EXPECT_EQ(loaded->players[0].template_name, "rider_a");
    EXPECT_EQ(loaded->players[0].price, 50000) << "the default";
    EXPECT_EQ(loaded->players[1].price, 900);

    write(R"({ "type": "AvatarBank", "players": [] })");
    // The file now holds no players, so a reload would show. The same pointer must come back,
    // because callers may still hold the first one.
    EXPECT_EQ(bank.get(engine), loaded) << "kept once loaded";
    // The two errors are the missing file and the wrong type; neither the successful load nor the
    // later get may add one.
    EXPECT_EQ(capture.count(LogLevel::Error), 2);
}

}  // namespace
}  // namespace nw::test
