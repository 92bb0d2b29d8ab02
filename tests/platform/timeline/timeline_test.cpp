/*
 * Feeds small JSON timelines to Timeline::parse and checks two things: what a running timeline
 * does to the Input in each frame, and what the parser logs and keeps when events are bad. The
 * playing tests share a fixture that owns a log sink, a timeline and an input. They call load()
 * first and then step through the frames in order from 1, reading key, button and axis state after
 * each step. The parsing tests need no frames and look at the returned events and the captured
 * error lines.
 */
#include "platform/timeline/timeline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace nw {
namespace {

using nlohmann::json;

// Frame f starts at (f - 1) * frame_seconds, so frame 1 starts at 0 and frame 4 at 0.05 s.
constexpr double frame_seconds = 1.0 / 60.0;

// Plays a timeline the way the engine does: advance, then the input frame, at 60 frames a second.
class TimelineRun : public ::testing::Test {
protected:
    // Any logged error fails the load, so a mistyped event in a test's JSON shows up here and not
    // as a puzzling result later. An ASSERT in a helper returns from the helper alone; the test
    // body would still go on.
    void load(std::string_view text) {
        timeline = Timeline::parse(text, "run.json");
        ASSERT_TRUE(timeline.has_value());
        // The message is evaluated only when the assertion fails, so front() is not called on an
        // empty list.
        ASSERT_EQ(capture.count(LogLevel::Error), 0) << capture.texts(LogLevel::Error).front();
    }
    // Both time arguments get the same start time, so these tests do not tell the two clocks
    // apart. The returned list holds the events due in this frame; key, button and axis events are
    // seen through `input` instead.
    const std::vector<const TimelineEvent*>& step(int frame) {
        const auto& due = timeline->advance(frame, (frame - 1) * frame_seconds, (frame - 1) * frame_seconds, input);
        // The timeline must have fed the input before the input's frame begins; that is what lets
        // an event for frame 3 be read as down in frame 3.
        input.begin_frame(static_cast<float>(frame_seconds));
        return due;
    }
    // The frames from 1 to `last` at which `query` was true.
    template <class Query>
    std::vector<int> frames_where(int last, Query query) {
        // Plays the timeline from frame 1 itself, so it needs a newly loaded one that has not been
        // stepped.
        std::vector<int> hits;
        for (int f = 1; f <= last; ++f) {
            step(f);
            if (query()) hits.push_back(f);
        }
        return hits;
    }

    CaptureSink capture;
    // Empty until load() has succeeded; step() dereferences it without a check.
    std::optional<Timeline> timeline;
    Input input;
};

// A hold at frame 3 for 4 frames is held in 3, 4, 5 and 6 and released in 3 + 4 = 7.
TEST_F(TimelineRun, HoldLastsItsFrames) {
    load(R"({"events": [{"frame": 3, "hold": "W", "frames": 4}]})");
    std::vector<int> down, held, up;
    for (int f = 1; f <= 9; ++f) {
        step(f);
        if (input.get_key_down(Key::W)) down.push_back(f);
        if (input.get_key(Key::W)) held.push_back(f);
        if (input.get_key_up(Key::W)) up.push_back(f);
        // The timeline is finished in the frame of the release, 7, not in the last held frame, 6.
        EXPECT_EQ(timeline->finished(), f >= 7) << "frame " << f;
    }
    EXPECT_EQ(down, std::vector<int>({3}));
    EXPECT_EQ(held, std::vector<int>({3, 4, 5, 6}));
    EXPECT_EQ(up, std::vector<int>({7}));
}

// "Fire2" names no key, so the press falls through to the button of that name. A press lasts one
// frame: down and held are both true in frame 2 alone.
TEST_F(TimelineRun, PressOfANonKeyNameGoesToTheButton) {
    load(R"({"events": [{"frame": 2, "press": "Fire2"}]})");
    std::vector<int> down, held;
    for (int f = 1; f <= 4; ++f) {
        step(f);
        if (input.get_button_down("Fire2")) down.push_back(f);
        if (input.get_button("Fire2")) held.push_back(f);
    }
    EXPECT_EQ(down, std::vector<int>({2}));
    EXPECT_EQ(held, std::vector<int>({2}));
}

// The first hold covers frames 1 to 5 and the second 3 to 8. The key neither goes down again at 3
// nor comes up at 6; its one release is at 3 + 6 = 9. "W" and "w" name the same key.
TEST_F(TimelineRun, OverlappingHoldsOfOneKeyAreOnePressEndingWithTheLast) {
    load(R"({"events": [{"frame": 1, "hold": "W", "frames": 5}, {"frame": 3, "hold": "w", "frames": 6}]})");
    std::vector<int> down, up;
    for (int f = 1; f <= 10; ++f) {
        step(f);
        if (input.get_key_down(Key::W)) down.push_back(f);
        if (input.get_key_up(Key::W)) up.push_back(f);
    }
    EXPECT_EQ(down, std::vector<int>({1}));
    EXPECT_EQ(up, std::vector<int>({9}));
}

TEST_F(TimelineRun, TimeTriggerAndHoldInSeconds) {
    // Frame f starts at (f - 1) / 60 s: 0.04 s is first reached by frame 4 (0.05 s), and a
    // 0.09 s hold from there ends at frame 10 (0.15 s).
    load(R"({"events": [{"time": 0.04, "hold": "Space", "seconds": 0.09}]})");
    // The hold runs from the start of the frame that triggered it, not from the written time: 0.04
    // + 0.09 = 0.13 would already have passed when frame 9 starts at 0.133 s, yet the key is still
    // held there.
    EXPECT_EQ(frames_where(12, [&] { return input.get_key(Key::Space); }), std::vector<int>({4, 5, 6, 7, 8, 9}));
}

TEST_F(TimelineRun, AxisValueForItsFramesThenZero) {
    load(R"({"events": [{"frame": 2, "axis": "Mouse X", "value": 2.0, "frames": 3},
                        {"frame": 2, "axis": "Horizontal", "value": 0.5, "frames": 2}]})");
    std::vector<float> mouse, horizontal;
    for (int f = 1; f <= 6; ++f) {
        step(f);
        mouse.push_back(input.get_axis_raw("Mouse X"));
        horizontal.push_back(input.get_axis_raw("Horizontal"));
    }
    // Entry 0 is frame 1, before the events start. Exact comparison works because 0, 0.5 and 2
    // have exact float forms.
    EXPECT_EQ(mouse, std::vector<float>({0, 2, 2, 2, 0, 0}));
    EXPECT_EQ(horizontal, std::vector<float>({0, 0.5f, 0.5f, 0, 0, 0}));
}

// Events due together come in file order, whatever kind of trigger brought them there.
TEST_F(TimelineRun, ActionsComeAtTheirFrameInFileOrder) {
    load(R"({"events": [
        {"frame": 5, "log": "b"},
        {"frame": 3, "call": "door_a#DoorMain", "op": "try_open", "arg": 1},
        {"frame": 5, "set_position": "player", "value": [1, 0, 2]},
        {"time": 0.06, "destroy": "crate"},
        {"frame": 5, "press": "W"},
        {"frame": 5, "set_active": "lamp_3", "value": false}]})");
    std::vector<std::vector<int>> due_by_frame;
    for (int f = 1; f <= 6; ++f) {
        std::vector<int> indices;
        for (const TimelineEvent* e : step(f)) indices.push_back(e->index);
        due_by_frame.push_back(indices);
    }
    // The event at 0.06 s falls in frame 5, which starts at 0.067 s, since frame 4 starts at 0.05
    // s. Index 4 is missing because a press goes to the input and is not handed back as an action.
    const std::vector<std::vector<int>> expected = {{}, {}, {1}, {}, {0, 2, 3, 5}, {}};
    EXPECT_EQ(due_by_frame, expected);

    // All six events were accepted, so a position in this list is also the position in the file.
    const auto& events = timeline->events();
    EXPECT_EQ(events[1].kind, TimelineEventKind::Call);
    EXPECT_EQ(events[1].target, "door_a#DoorMain");
    EXPECT_EQ(events[1].op, "try_open");
    EXPECT_EQ(events[1].arg, json(1));
    EXPECT_EQ(events[2].vector, (std::array<float, 3>{1, 0, 2}));
    EXPECT_EQ(events[5].flag, false);
}

// Each case breaks one rule. The expected text starts with the field's path when one field is at
// fault, and with a bare colon when the event as a whole is.
TEST(TimelineParse, EachProblemIsOneLineWithItsPathAndTheRestLoads) {
    struct Case {
        const char* event;
        const char* error;  // after "demo.json: /events/<index>"
    };
    const Case cases[] = {
        {R"({"frame": 1, "hold": "Q9", "frames": 2})", "/hold: unknown key or button 'Q9'"},
        {R"({"frame": 1, "jump": "W"})", ": unknown event kind"},
        {R"({"frame": 1, "hold": "W"})", ": a 'hold' event needs 'frames' or 'seconds'"},
        {R"({"frame": 1.5, "press": "W"})", "/frame: must be a whole number"},
        {R"({"frame": 0, "press": "W"})", "/frame: must be a whole number, 1 or more"},
        {R"({"press": "W"})", ": needs a 'frame', a 'time' or a 'game_time'"},
        {R"({"frame": 1, "time": 1, "press": "W"})", ": has more than one trigger ('frame', 'time')"},
        {R"({"game_time": -1, "log": "x"})", "/game_time: must be a number of seconds, 0 or more"},
        {R"({"frame": 1, "call": "door", "op": "Open", "arg": 1, "args": [1]})", ": has both 'arg' and 'args'"},
        {R"({"frame": 1, "call": "door", "op": "Open", "args": 1})", "/args: must be a list of arguments"},
        {R"({"frame": 1, "call": "door", "op": "Open", "arg_type": 3})", "/arg_type: must name an argument type"},
        {R"({"frame": 1, "set_position": "player", "value": [1, 2]})", "/value: must be [x, y, z] numbers"},
        {R"({"frame": 1, "set_active": "lamp", "value": 1})", "/value: must be true or false"},
        {R"({"frame": 1, "call": "door", "arg": 1})", "/op: missing"},
        {R"({"frame": 1, "axis": "Strafe", "value": 1})", "/axis: unknown axis 'Strafe'"},
        {R"({"frame": 1, "destroy": "crate", "delay": 2})", "/delay: unknown field for a 'destroy' event"},
        {R"({"time": "soon", "log": "x"})", "/time: must be a number"},
        {R"({"frame": 1, "time_scale": -0.5})", "/time_scale: must be a number, 0 or more"},
        {R"({"frame": 1, "hold": "W", "frames": 2, "seconds": 1})", ": has both 'frames' and 'seconds'"},
        {R"({"frame": 1, "press": "W", "hold": "W"})", ": more than one event kind"},
        {R"(5)", ": an event must be an object"},
    };
    // A good event after every bad one.
    json doc = {{"events", json::array()}};
    for (const Case& c : cases) {
        doc["events"].push_back(json::parse(c.event));
        // Takes the odd places: case i sits at index 2 * i and its good neighbour at 2 * i + 1.
        doc["events"].push_back({{"frame", 2}, {"log", "kept"}});
    }

    CaptureSink capture;
    auto timeline = Timeline::parse(doc.dump(), "demo.json");
    ASSERT_TRUE(timeline.has_value());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string line = fmt::format("demo.json: /events/{}{}", 2 * i, cases[i].error);
        EXPECT_EQ(capture.count(LogLevel::Error, line), 1) << line;
    }
    // With one match per case above, an equal total means that no bad event logged a second line.
    EXPECT_EQ(capture.count(LogLevel::Error), static_cast<int>(std::size(cases)));
    ASSERT_EQ(timeline->events().size(), std::size(cases));
    for (const TimelineEvent& e : timeline->events()) {
        EXPECT_EQ(e.target, "kept");
        // An event keeps its index from the file, so dropped events still count: the kept ones
        // have 1, 3, 5 and so on.
        EXPECT_EQ(e.index % 2, 1);
    }
}

// When the text is not JSON or has no "events" array there is nothing to keep, so the result is
// empty and not a timeline without events.
TEST(TimelineParse, UnusableFilesGiveNothingAfterOneLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"events": [)", "broken.json: not valid JSON"},
        {R"([{"frame": 1, "log": "x"}])", "broken.json: /events: missing or not an array"},
        {R"({"events": {"frame": 1}})", "broken.json: /events: missing or not an array"},
    };
    for (const Case& c : cases) {
        // A new sink for each case starts the counts at zero.
        CaptureSink capture;
        EXPECT_FALSE(Timeline::parse(c.text, "broken.json").has_value()) << c.text;
        EXPECT_EQ(capture.count(LogLevel::Error, c.error), 1) << c.text;
        EXPECT_EQ(capture.count(LogLevel::Error), 1) << c.text;
    }
}

TEST(TimelineParse, LoadsAFileWithCommentsAndNamesAMissingOne) {
    const test::TempDir dir;
    const std::string path = (dir / "timeline_test_comments.json").string();
    {
        // The inner block closes the stream, so the whole text is on disk before load_file reads
        // it.
        std::ofstream out(path);
        out << "{ \"events\": [\n  // the door opens\n  { \"frame\": 100, \"log\": \"open\" } ] }\n";
    }
    CaptureSink capture;
    auto loaded = Timeline::load_file(path);
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->events().size(), 1u);
    EXPECT_EQ(loaded->events()[0].frame, 100);
    std::remove(path.c_str());

    // The same path again, now that the file is gone: the error names the full path.
    EXPECT_FALSE(Timeline::load_file(path).has_value());
    EXPECT_EQ(capture.count(LogLevel::Error, path + ": cannot be read"), 1);
    // The sink was there for the first load too, so this total also shows that the // comment in
    // the file caused no error.
    EXPECT_EQ(capture.count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace nw
