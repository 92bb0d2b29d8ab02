// Each engine owns its log: its lines carry its own frame and times, whichever engine was made
// last, and a log handed to it in the config gets its clock.

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/core/log.h"

namespace nw {
namespace {

TEST(EngineLog, EachEngineStampsItsOwnLines) {
    CaptureSink capture;
    Engine first;
    first.run_frames(3);
    Engine second;  // made last: lines outside any frame are its own
    log::info("between frames");
    first.run_frames(1);   // frame 4 of the first
    second.run_frames(1);  // frame 1 of the second
    ASSERT_TRUE(capture.lines().back().stamp);
    EXPECT_EQ(capture.lines().back().stamp->frame, 0) << "the second ran no frame when it wrote it";

    // Lines written during a frame belong to the engine running it.
    struct Writer : FrameService {
        void late_frame(Scene&) override { log::info("in a frame"); }
    } writer;
    first.add_service(&writer);
    capture.clear();
    first.run_frames(1);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].stamp->frame, 5);
    EXPECT_NEAR(capture.lines()[0].stamp->time, 5.0 / 60, 1e-9);
    first.remove_service(&writer);
}

TEST(EngineLog, AGivenLogGetsTheEnginesClockUntilTheEngineEnds) {
    CaptureSink capture;
    Log run;
    {
        EngineConfig config;
        config.log = &run;
        Engine engine(config);
        engine.clock().set_time_scale(0.5f);
        engine.run_frames(2);
        EXPECT_EQ(run.stamp()->frame, 2);
        EXPECT_NEAR(run.stamp()->game_time, engine.clock().time(), 1e-12);
        EXPECT_LT(run.stamp()->game_time, run.stamp()->time) << "game time runs at half speed";
    }
    EXPECT_FALSE(run.stamp().has_value()) << "no clock of an engine that is gone";
    Log::Use use(run);
    log::info("after");
    EXPECT_FALSE(capture.lines().back().stamp.has_value());
}

TEST(EngineLog, EnginesMayEndInAnyOrder) {
    CaptureSink capture;
    auto first = std::make_unique<Engine>();
    auto second = std::make_unique<Engine>();
    first.reset();
    second.reset();
    log::info("no engine left");  // must not reach a log that is gone
    EXPECT_EQ(capture.lines().back().text, "no engine left");
    EXPECT_FALSE(capture.lines().back().stamp.has_value());
}

}  // namespace
}  // namespace nw
