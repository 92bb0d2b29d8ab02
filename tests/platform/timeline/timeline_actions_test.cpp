// Timeline calls that report: operations of several arguments called by name, results logged,
// "arg": null, "arg_type", game-time triggers; and log captures at the moment a list fires.

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/timeline/timeline.h"
#include "platform/engine/register_types.h"
#include "platform/scenes/scene_loader.h"
#include "platform/services/debug_log.h"

namespace nw::test {
namespace {

enum class PAD_STATE { IDLE, OPEN, JAMMED };

}  // namespace
}  // namespace nw::test

// Stands between the two namespace blocks so that it is at global scope, with the enum's qualified
// name. The names follow the order of the enumerators; the tests rely on them both for reading
// arguments and for logging results.
NW_ENUM_NAMES(nw::test::PAD_STATE, "IDLE", "OPEN", "JAMMED");

namespace nw::test {
namespace {

// A pad whose operations take several plain arguments and return values.
struct Keypad : Component {
    NW_COMPONENT(Keypad)
    std::vector<std::string> calls;
    PAD_STATE state = PAD_STATE::IDLE;
    Ref<SceneObject> last_target;

    // Only 1234 opens the pad and returns true; any other number jams it and returns false. The
    // state stays until the next Enter, so a later GetState reports it.
    bool Enter(int digits, const std::string& where, bool loud) {
        calls.push_back(fmt::format("Enter({}, {}, {})", digits, where, loud));
        state = digits == 1234 ? PAD_STATE::OPEN : PAD_STATE::JAMMED;
        return state == PAD_STATE::OPEN;
    }
    // A null target is allowed and recorded as "none". Otherwise the object's name is recorded, so
    // a call that passes the id "crate" shows up as "Crate".
    void Aim(SceneObject* target, PAD_STATE as, float speed) {
        last_target = Ref<SceneObject>(target);
        calls.push_back(fmt::format("Aim({}, {}, {})", target ? target->name() : "none", enum_name(as), speed));
    }
    PAD_STATE GetState() const { return state; }
    void Reset() { calls.push_back("Reset()"); }
    void Reset(int to) { calls.push_back(fmt::format("Reset({})", to)); }
    void Reset(float to) { calls.push_back(fmt::format("Reset(float {})", to)); }
};
void Keypad::describe(Describe<Keypad>& d) {
    d.op("Enter", &Keypad::Enter);
    d.op("Aim", &Keypad::Aim);
    d.op("GetState", &Keypad::GetState);
    // The casts are needed because &Keypad::Reset alone is ambiguous between three overloads. All
    // three are registered under one name, and the argument of the call, or its "arg_type",
    // decides which one runs.
    d.op("Reset", static_cast<void (Keypad::*)()>(&Keypad::Reset));
    d.op("Reset", static_cast<void (Keypad::*)(int)>(&Keypad::Reset));
    d.op("Reset", static_cast<void (Keypad::*)(float)>(&Keypad::Reset));
}

class TimelineActions : public ::testing::Test {
protected:
    void SetUp() override {
        register_platform_types();
        type_of<Keypad>();
        Scene& scene = engine.reset_scene("Test");
        SceneObject* o = scene.create_object("Pad");
        o->set_scene_id("pad");
        pad = o->add_component<Keypad>();
        scene.create_object("Crate")->set_scene_id("crate");
    }
    // Runs a script for the given number of frames. The engine is handed a pointer, so the parsed
    // timeline lives in the fixture, and it is detached at the end so that the next play can
    // replace it. A failed parse leaves only this function, not the test that called it.
    void play(std::string_view events, int frames) {
        timeline = Timeline::parse(events, "t.json");
        ASSERT_TRUE(timeline);
        engine.set_timeline(&*timeline);
        engine.run_frames(frames);
        engine.set_timeline(nullptr);
    }
    // Declared before the engine, so it is constructed first and destroyed last, and is there for
    // the engine's whole lifetime.
    CaptureSink capture;
    Engine engine;
    Keypad* pad = nullptr;
    std::optional<Timeline> timeline;
};

TEST_F(TimelineActions, SeveralArgumentsAreConvertedAndTheResultIsLogged) {
    play(R"({ "events": [
        { "frame": 1, "call": "pad#Keypad", "op": "Enter", "args": [1234, "wall", true] },
        { "frame": 2, "call": "pad#Keypad", "op": "GetState" },
        { "frame": 3, "call": "pad#Keypad", "op": "Aim", "args": ["crate", "JAMMED", 2] },
        { "frame": 3, "call": "pad#Keypad", "op": "Enter", "args": [1, "door", false] } ] })",
         3);
    // Both events of frame 3 run in list order. GetState leaves no entry here because it records
    // nothing; it shows only in the log below.
    EXPECT_EQ(pad->calls, (std::vector<std::string>{"Enter(1234, wall, true)", "Aim(Crate, JAMMED, 2)",
                                                    "Enter(1, door, false)"}));
    EXPECT_EQ(capture.texts(LogLevel::Info),
              (std::vector<std::string>{"call pad#Keypad.Enter -> true", "call pad#Keypad.GetState -> OPEN",
                                        "call pad#Keypad.Enter -> false"}))
        << "void operations log nothing";
    EXPECT_EQ(capture.count(LogLevel::Error), 0);
}

TEST_F(TimelineActions, ArgumentsThatDoNotFitAreOneErrorLineAndNothingIsCalled) {
    struct Case {
        const char* event;
        const char* says;
    };
    // Each row is spliced into a single call event. The rows cover a wrong count, a string where
    // an int is due (digits in quotes are not converted), an unknown object, an unknown enum name
    // and a type that no overload takes. Argument positions in the messages count from 1.
    const Case cases[] = {
        {R"("op": "Enter", "args": [1234, "wall"])", "takes (int, string, bool), got 2 arguments"},
        {R"("op": "Enter", "args": ["1234", "wall", true])", "operation 'Enter', argument 1: takes int, got \"1234\""},
        {R"("op": "Aim", "args": ["nobody", "OPEN", 1])", "argument 1: no object 'nobody'"},
        {R"("op": "Aim", "args": ["crate", "SHUT", 1])", "argument 2: takes PAD_STATE, got \"SHUT\""},
        {R"("op": "Reset", "arg_type": "bool", "arg": true)", "no form of 'Reset' taking bool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // All rows share one fixture, so the log and the recorded calls are emptied first;
        // otherwise the exact counts below would include earlier rows.
        capture.clear();
        pad->calls.clear();
        // Doubled braces come out of fmt as single JSON braces; the lone pair is where the row's
        // text goes.
        play(fmt::format(R"({{ "events": [ {{ "frame": 1, "call": "pad#Keypad", {} }} ] }})", c.event), 1);
        EXPECT_TRUE(pad->calls.empty());
        // First exactly one error of any text, then that this error contains the expected words.
        // Stopping here on a mismatch also keeps front() below from reading an empty list.
        ASSERT_EQ(capture.count(LogLevel::Error), 1) << (capture.lines().empty() ? "" : capture.lines().back().text);
        EXPECT_EQ(capture.count(LogLevel::Error, c.says), 1) << capture.texts(LogLevel::Error).front();
    }
}

TEST_F(TimelineActions, NullMeansNoArgumentAndArgTypePicksTheForm) {
    play(R"({ "events": [
        { "frame": 1, "call": "pad#Keypad", "op": "Reset", "arg": null },
        { "frame": 1, "call": "pad#Keypad", "op": "Reset", "arg": 3 },
        { "frame": 1, "call": "pad#Keypad", "op": "Reset", "arg": 3, "arg_type": "float" },
        { "frame": 1, "call": "pad#Keypad", "op": "Reset", "arg_type": "none" },
        { "frame": 1, "call": "pad#Keypad", "op": "Aim", "args": [null, 0, 1.5] } ] })",
         1);
    // A plain 3 picks the int form although a float form exists, and "arg_type" overrides that.
    // Inside "args" a null is not dropped: it fills its position as a null target, and the number
    // 0 becomes the enumerator with that value, IDLE.
    EXPECT_EQ(pad->calls, (std::vector<std::string>{"Reset()", "Reset(3)", "Reset(float 3)", "Reset()",
                                                    "Aim(none, IDLE, 1.5)"}));
    EXPECT_EQ(capture.count(LogLevel::Error), 0);
}

TEST_F(TimelineActions, GameTimeTriggersWaitWhileTheGameIsFrozen) {
    // At 60 frames a second game time reaches 0.05 s at frame 4; frozen from frame 2 to 9, the
    // game-time event waits, while the real-time one fires on time.
    play(R"({ "events": [
        { "frame": 2, "time_scale": 0 },
        { "frame": 10, "time_scale": 1 },
        { "game_time": 0.05, "log": "game time" },
        { "time": 0.05, "log": "real time" } ] })",
         20);
    // The log order is the reverse of the waits' fairness in the script: both triggers ask for
    // 0.05 s, but only about 0.017 s of game time passes before the freeze. The rest needs a few
    // frames after frame 10, which the 20 frames played leave room for.
    EXPECT_EQ(capture.texts(LogLevel::Info), (std::vector<std::string>{"real time", "game time"}));
}

}  // namespace
}  // namespace nw::test
