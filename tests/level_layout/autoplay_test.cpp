// The shipped levels played by the autoplayer in process, a seeded golden trace of one level,
// every scene of the build running headless without an error line, and the level checks of the
// shipped content.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "actors/register_actors.h"
#include "door_kit/register_door_kit.h"
#include "economy/register_economy.h"
#include "environment/register_environment.h"
#include "game_flow/register_game_flow.h"
#include "level_layout/autoplayer.h"
#include "level_layout/level_checks.h"
#include "monetisation/register_monetisation.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/register_types.h"

namespace {

using nw::game::LevelLayout;

class ShippedLevels : public ::testing::Test {
protected:
    void SetUp() override {
        nw::register_platform_types();
        // Every type the command registers, so each scene of the build loads as it does there.
        register_door_kit_types();
        register_monetisation_types();
        register_game_flow_types();
        register_actors_types();
        register_economy_types();
        register_environment_types();
        std::vector<std::string> problems;
        layouts = nw::game::load_scene_layouts(NW_CONTENT_DIR, problems);
        ASSERT_TRUE(problems.empty()) << problems.front();
    }
    static nw::EngineConfig config(unsigned long long seed) {
        nw::EngineConfig c;
        c.content_dir = NW_CONTENT_DIR;
        c.store_path = ":memory:";
        c.seed = seed;
        return c;
    }
    nw::game::AutoplayReport play(const LevelLayout& layout, unsigned long long seed) {
        nw::Engine engine(config(seed));
        EXPECT_TRUE(engine.start_scene(layout.scene));
        return nw::game::Autoplayer(engine, layout).play();
    }
    std::map<std::string, std::vector<LevelLayout>> layouts;
};

TEST_F(ShippedLevels, TheAutoplayerFinishesEveryLevelWithoutAnErrorLine) {
    ASSERT_FALSE(layouts.empty());
    for (const auto& [scene, levels] : layouts) {
        for (const LevelLayout& layout : levels) {
            nw::CaptureSink capture;
            const auto report = play(layout, 3);
            EXPECT_TRUE(report.success) << report.level << ": " << report.reason;
            EXPECT_EQ(capture.count(nw::LogLevel::Error), 0)
                << report.level << ": " << capture.texts(nw::LogLevel::Error).front();
            // A level a first-time player finishes in one to four minutes.
            EXPECT_LT(report.game_time, 240) << report.level;
        }
    }
}

// The run changes only when the level, the kit or the bot changes: then look at the new trace
// and write it with `nightward autoplay --mode hospital --level 3 --seed 7 --trace-out FILE`.
TEST_F(ShippedLevels, ASeededRunOfTheRecordsLevelKeepsItsGoldenTrace) {
    const LevelLayout* records = nullptr;
    for (const LevelLayout& l : layouts["GamePlayHospital"])
        if (l.level == 3) records = &l;
    ASSERT_TRUE(records);
    std::ifstream in(NW_TEST_DATA_DIR "/levels/hospital_3_seed7.trace");
    std::stringstream golden;
    golden << in.rdbuf();
    ASSERT_FALSE(golden.str().empty());
    nw::CaptureSink quiet;
    EXPECT_EQ(nw::game::format_trace(play(*records, 7)), golden.str());
}

TEST_F(ShippedLevels, EveryBuildSceneRunsTwentySecondsWithoutAnErrorLine) {
    nw::Engine engine(config(1));
    ASSERT_FALSE(engine.build_list().scenes().empty());
    for (const std::string& scene : engine.build_list().scenes()) {
        nw::CaptureSink capture;
        ASSERT_TRUE(engine.start_scene(scene)) << scene;
        engine.run_seconds(20);
        EXPECT_EQ(capture.count(nw::LogLevel::Error), 0) << scene << ": " << capture.texts(nw::LogLevel::Error).front();
    }
}

TEST_F(ShippedLevels, TheLevelChecksOfTheShippedContentAreClean) {
    nw::Engine engine(config(1));
    nw::CaptureSink capture;
    EXPECT_EQ(nw::game::run_level_checks(engine, NW_CONTENT_DIR), 0) << capture.texts(nw::LogLevel::Error).front();
}

}  // namespace
