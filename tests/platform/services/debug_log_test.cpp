// DebugLog captures: placeholders filled with values at the moment the line is written.

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/engine/register_types.h"
#include "platform/scenes/scene_loader.h"
#include "platform/services/debug_log.h"

namespace nw {
namespace {

// The sink is declared before the engine, so it already listens while the engine is built and is
// destroyed after it.
class Captures : public ::testing::Test {
protected:
    // The loader finds "Ticker" and "DebugLog" by name, so the types must be registered before any
    // scene is loaded.
    void SetUp() override { register_platform_types(); }
    void load(std::string_view objects) {
        Scene& scene = engine.reset_scene("T");
        // Doubled braces come out as single ones and only the lone pair is replaced. The inserted
        // text is not parsed again, so placeholders such as {frame} reach the scene untouched.
        const std::string text = fmt::format(R"({{"scene": "T", "objects": [{}]}})", objects);
        ASSERT_EQ(load_scene_json(scene, text, "T.json", ""), 0) << capture.lines().front().text;
    }
    CaptureSink capture;
    Engine engine;  // its own log stamps the lines with its clock
};

TEST_F(Captures, AListThatFiresWritesTheFieldAsItIsThen) {
    // The ticker counts a tick, then fires its list: each line sees the count of its own tick.
    load(R"({"id": "clock", "components": [{"type": "Ticker", "interval": 0.5, "count": 2,
               "OnTick": [{"target": "lamp#DebugLog", "op": "Log",
                           "arg": "ticks={clock#Ticker.ticks} frame={frame} lamp on={lamp.active}"}]}]},
            {"id": "lamp", "components": [{"type": "DebugLog", "prefix": "Lamp: "}]})");
    // In 1.2 seconds the ticks at 0.5 and 1.0 fall due, which are the two that the count allows.
    engine.run_seconds(1.2);
    const auto lines = capture.texts(LogLevel::Info);
    ASSERT_EQ(lines.size(), 2u);
    // The expected frame comes from the line's own stamp, so the test needn't know on which frame
    // the tick lands. The index counts lines of all levels, so nothing else may be logged before
    // these two.
    EXPECT_EQ(lines[0], fmt::format("Lamp: ticks=1 frame={} lamp on=true", capture.lines()[0].stamp->frame));
    EXPECT_EQ(lines[1], fmt::format("Lamp: ticks=2 frame={} lamp on=true", capture.lines()[1].stamp->frame));
    EXPECT_LT(capture.lines()[0].stamp->frame, capture.lines()[1].stamp->frame);
}

TEST_F(Captures, PlaceholdersTable) {
    load(R"({"id": "lamp", "name": "Lamp", "components": [{"type": "DebugLog"}, {"type": "Ticker", "interval": 2}]})");
    struct Case {
        const char* text;
        const char* line;   // the line written
        const char* error;  // the error line before it, or ""
    };
    // No frame has run, so both times are zero. A placeholder that can't be resolved stays in the
    // line as written and costs one error; a lone brace is plain text and costs none.
    const Case cases[] = {
        {"interval={lamp#Ticker.interval}", "interval=2.0", ""},
        {"{{braces}} stay", "{braces} stay", ""},
        {"no placeholder", "no placeholder", ""},
        {"open { brace", "open { brace", ""},
        {"t={time} g={game_time}", "t=0.000 g=0.000", ""},
        {"bad={lamp#Ticker.speed} rest", "bad={lamp#Ticker.speed} rest", "placeholder {lamp#Ticker.speed}: Ticker has no field 'speed'"},
        {"who={ghost#Ticker.interval}!", "who={ghost#Ticker.interval}!", "placeholder {ghost#Ticker.interval}: no object 'ghost'"},
        {"{lamp}", "{lamp}", "placeholder {lamp}: 'lamp' names no value"},
    };
    // The pointer belongs to the loaded scene and stays usable because the loop never loads
    // another.
    DebugLog* log = engine.scene().find_by_scene_id("lamp")->get_component<DebugLog>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        capture.clear();
        log->Log(c.text);
        EXPECT_EQ(capture.texts(LogLevel::Info), std::vector<std::string>{c.line});
        const auto errors = capture.texts(LogLevel::Error);
        if (std::string_view(c.error).empty()) {
            EXPECT_TRUE(errors.empty());
        } else {
            ASSERT_EQ(errors.size(), 1u);
            // Only the start is compared, so the message may go on with further detail.
            EXPECT_TRUE(errors[0].starts_with(c.error)) << errors[0];
        }
    }
}

}  // namespace
}  // namespace nw
