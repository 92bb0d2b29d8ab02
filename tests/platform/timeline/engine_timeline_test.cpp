// The engine carrying out a scripted timeline: calls with converted arguments, activation,
// destroy, time scale, log lines, input, and targets that are missing.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/timeline/timeline.h"
#include "support/probe.h"

namespace nw::test {
namespace {

// Reads Fire2 every frame, so input from the timeline is seen by components.
struct ButtonWatcher : Component {
    NW_COMPONENT(ButtonWatcher)
    std::vector<long long> presses;
    void on_frame() override {
        // The frame number is stored, not just a count, so the test can check that a press
        // scripted for frame 4 is seen by components in frame 4 itself.
        if (engine().input().get_button_down("Fire2")) presses.push_back(engine().clock().frame_count());
    }
};
void ButtonWatcher::describe(Describe<ButtonWatcher>&) {}

TEST(EngineTimeline, CarriesOutActionsAtTheirFramesAndFeedsInput) {
    trace().clear();
    CaptureSink capture;
    Engine engine;
    Scene& scene = engine.reset_scene("Test");
    SceneObject* door = scene.create_object("Door A");
    // The id differs from the name on purpose: the frame 2 calls reach this one object as "door_a"
    // and as "Door A", and both trace lines show the name.
    door->set_scene_id("door_a");
    door->add_component<Probe>();
    SceneObject* lamp = scene.create_object("Lamp");
    lamp->add_component<Probe>();
    ButtonWatcher* watcher = scene.create_object("watcher")->add_component<ButtonWatcher>();
    auto timeline = Timeline::parse(R"({ "events": [
        { "frame": 2, "call": "door_a#Probe", "op": "Take", "arg": 7 },
        { "frame": 2, "call": "Door A#Probe", "op": "Hit" },
        { "frame": 3, "set_active": "Lamp", "value": false },
        { "frame": 4, "press": "Fire2" },
        { "frame": 5, "destroy": "door_a" },
        { "frame": 5, "time_scale": 0.5 },
        { "frame": 6, "log": "six" },
        { "frame": 6, "call": "nobody", "op": "Ping" },
        { "frame": 6, "call": "Lamp#Probe", "op": "Take", "arg": "seven" } ] })",
                                    "t.json");
    ASSERT_TRUE(timeline);
    engine.set_timeline(&*timeline);
    engine.run_frames(1);
    // No event is due in frame 1, so whatever the probes traced by now is dropped and the
    // comparison below sees frame 2 alone.
    trace().clear();

    engine.run_frames(1);
    EXPECT_EQ(trace(), (std::vector<std::string>{"Door A.Take(7)", "Door A.Hit()"}));
    engine.run_frames(1);
    EXPECT_FALSE(lamp->active_self());
    engine.run_frames(1);
    EXPECT_EQ(watcher->presses, (std::vector<long long>{4}));
    // Taken while the door still exists, because the raw pointer must not be used after frame 5;
    // the Ref turns false once the object is destroyed.
    Ref<SceneObject> door_ref(door);
    engine.run_frames(1);
    EXPECT_FALSE(door_ref);
    EXPECT_FLOAT_EQ(engine.clock().time_scale(), 0.5f);
    engine.run_frames(1);
    EXPECT_TRUE(capture.contains("six"));
    // Event numbers in messages count from zero in list order, so the eighth entry is event 7.
    EXPECT_EQ(capture.count(LogLevel::Error, "timeline event 7 (call) at frame 6: no object 'nobody'"), 1);
    // The lamp has been inactive since frame 3, yet the call still finds its Probe and gets as far
    // as converting the argument.
    EXPECT_EQ(capture.count(LogLevel::Error, "operation 'Take' takes int, got \"seven\""), 1);
}

}  // namespace
}  // namespace nw::test
