// Timed routines: first step at once, waits in scaled and real time, end of frame, stopping
// (self, sibling, owner, deactivation) and failures.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "support/probe.h"

namespace nw::test {
namespace {

// Members are initialised in the order they are declared, so the engine must come first, then its
// scene, then the object and its Probe. Tests log through note(), which adds the frame number, so
// one comparison of steps checks both the order of events and the frame each happened in.
class Routines : public ::testing::Test {
public:
    Engine engine;
    Scene& scene = engine.reset_scene("Test");
    SceneObject* object = scene.create_object("runner");
    Probe* owner = object->add_component<Probe>();
    std::vector<std::string> steps;

    // Stays 0 until the first frame is run, so a routine started in a fresh fixture logs its first
    // step as "@0".
    long long frame() const { return engine.clock().frame_count(); }
    void note(const std::string& s) { steps.push_back(s + "@" + std::to_string(frame())); }
};

TEST_F(Routines, FirstStepRunsAtOnceAndANextFrameWaitResumesInTheNextFrame) {
    engine.run_frame(0.016);
    // The routine takes the fixture as a parameter instead of capturing it. Parameters are copied
    // into the coroutine's frame, while captures stay in the lambda object, a temporary that is
    // gone before the first resume.
    owner->start_routine([](Routines* t) -> Routine {
        t->note("first");
        co_await next_frame();
        t->note("second");
        co_await next_frame();
        t->note("third");
    }(this));
    // No frame has run since the start, so "first@1" can only come from inside start_routine.
    EXPECT_EQ(steps, (std::vector<std::string>{"first@1"}));
    engine.run_frames(3);
    EXPECT_EQ(steps, (std::vector<std::string>{"first@1", "second@2", "third@3"}));
    EXPECT_EQ(engine.routines().count(), 0u) << "a finished routine is gone";
}

// Each row: time scale during the run, seconds waited, frames run (at 60 fps), and whether the
// scaled and the real wait have resumed by then.
struct WaitCase {
    float time_scale;
    double seconds;
    int frames;
    bool scaled_done;
    bool real_done;
    const char* why;
};

TEST_F(Routines, ScaledWaitsFollowTheTimeScaleAndRealWaitsDoNot) {
    const WaitCase cases[] = {
        {1.0f, 0.5, 30, true, true, "half a second at 60 fps is 30 frames"},
        {1.0f, 0.5, 29, false, false, "one frame short"},
        {0.0f, 0.5, 120, false, true, "frozen: scaled time stands still, real time goes on"},
        {0.5f, 0.5, 31, false, true, "half speed: 31 frames are only ~0.26 s of game time"},
        {0.5f, 0.5, 60, true, true, "half speed: 60 frames are 0.5 s of game time"},
    };
    // A fresh engine for each row keeps the time scale and the elapsed time of one row out of the
    // next.
    for (const WaitCase& c : cases) {
        Engine e;
        Scene& s = e.reset_scene("Waits");
        Probe* p = s.create_object("o")->add_component<Probe>();
        e.clock().set_time_scale(c.time_scale);
        bool scaled = false, real = false;
        // The flag is a reference to a local of this loop turn. That holds because no frame runs
        // after the checks, so a routine still waiting is not resumed to write to it.
        p->start_routine([](bool& done, double secs) -> Routine {
            co_await wait_seconds(secs);
            done = true;
        }(scaled, c.seconds));
        p->start_routine([](bool& done, double secs) -> Routine {
            co_await wait_real_seconds(secs);
            done = true;
        }(real, c.seconds));
        // At scale 0.5 each frame adds 1/120 s of scaled time: 31 frames give about 0.26 s and 60
        // give 0.5 s, while real time passes 0.5 s in both rows.
        e.run_frames(c.frames);
        EXPECT_EQ(scaled, c.scaled_done) << c.why;
        EXPECT_EQ(real, c.real_done) << c.why;
    }
}

// Starts, in its chosen frame, a routine that waits twice for the end of the frame.
struct Asker : Component {
    NW_COMPONENT(Asker)
    Routines* t = nullptr;
    int frame_count = 0;
    int ask_in = 0;  // counts from 0: the component's first frame
    void on_frame() override {
        // The old count is compared and then raised, so the test is true for one frame only and
        // the routine starts once.
        if (frame_count++ == ask_in)
            start_routine([](Routines* r) -> Routine {
                r->note("asked");
                co_await end_of_frame();
                r->note("end");
                co_await end_of_frame();
                r->note("end again");
            }(t));
    }
};
void Asker::describe(Describe<Asker>&) {}

TEST_F(Routines, EndOfFrameResumesInTheSameFrameWhenAskedBeforeIt) {
    object->add_component<Asker>()->t = this;
    engine.run_frames(2);
    // The second wait is asked for during the end-of-frame step of frame 1, so it has to wait for
    // that of frame 2.
    EXPECT_EQ(steps, (std::vector<std::string>{"asked@1", "end@1", "end again@2"}));

    // Asked in a later frame, after earlier frames passed their end-of-frame step.
    steps.clear();
    // Created after frame 2, it gets its first on_frame in frame 3 with count 0, so ask_in = 2 is
    // reached in frame 5. The first Asker is past its count and adds no steps.
    Asker* late = scene.create_object("late")->add_component<Asker>();
    late->t = this;
    late->ask_in = 2;
    engine.run_frames(4);
    EXPECT_EQ(steps, (std::vector<std::string>{"asked@5", "end@5", "end again@6"}));
}

TEST_F(Routines, ARoutineCanStopItselfAndItsSiblingWhileRunning) {
    RoutineHandle sibling = owner->start_routine([](Routines* t) -> Routine {
        for (;;) {
            t->note("sibling");
            co_await next_frame();
        }
    }(this));
    RoutineHandle self = owner->start_routine([](Routines* t) -> Routine {
        co_await next_frame();
        t->owner->stop_all_routines();  // both, itself included, while it runs
        t->note("after stop");          // the current step finishes
        co_await next_frame();
        t->note("never");
    }(this));
    engine.run_frames(3);
    EXPECT_FALSE(engine.routines().is_running(sibling));
    EXPECT_FALSE(engine.routines().is_running(self));
    // The sibling was started first, so in frame 1 it still logs before the other routine resumes
    // and stops both.
    EXPECT_EQ(steps, (std::vector<std::string>{"sibling@0", "sibling@1", "after stop@1"}));
}

TEST_F(Routines, StoppingAComponentsRoutinesLeavesOthersRunning) {
    Probe* other = object->add_component<Probe>();
    int mine = 0, theirs = 0;
    auto counter = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await next_frame();
        }
    };
    owner->start_routine(counter(mine));
    other->start_routine(counter(theirs));
    engine.run_frames(2);
    owner->stop_all_routines();
    engine.run_frames(2);
    // Each counter adds one at its start and one a frame: 1 + 2 for the stopped owner, 1 + 4 for
    // the other.
    EXPECT_EQ(mine, 3);
    EXPECT_EQ(theirs, 5);
}

TEST_F(Routines, DeactivationStopsRoutinesAndDisablingDoesNot) {
    int n = 0;
    auto counter = [](int& count) -> Routine {
        for (;;) {
            ++count;
            co_await next_frame();
        }
    };
    owner->start_routine(counter(n));
    owner->set_enabled(false);
    engine.run_frames(2);
    EXPECT_EQ(n, 3) << "a disabled component's routines go on";
    object->set_active(false);
    // Activating the object again does not bring the routines back, so n keeps the 3 it had.
    object->set_active(true);
    engine.run_frames(2);
    EXPECT_EQ(n, 3) << "deactivating the object stopped them";
    EXPECT_EQ(engine.routines().count_owned_by(*owner), 0u);
}

TEST_F(Routines, DestroyingTheOwnerEndsItsRoutines) {
    int n = 0;
    owner->start_routine([](int& count) -> Routine {
        for (;;) {
            ++count;
            co_await next_frame();
        }
    }(n));
    scene.destroy(*object);
    engine.run_frames(3);
    // The 1 comes from the first step, run at the start; the object is destroyed before any frame
    // could resume the routine.
    EXPECT_EQ(n, 1);
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(Routines, AThrowEndsOnlyThatRoutineWithAnErrorLine) {
    CaptureSink capture;
    int after = 0;
    owner->start_routine([](Probe* p) -> Routine {
        co_await next_frame();
        p->UseTarget();  // target unset: throws
        co_await next_frame();
    }(owner));
    owner->start_routine([](int& n) -> Routine {
        for (;;) {
            // The wait comes before the increment, so the start adds nothing and three frames give
            // 3. This routine resumes after the throwing one in the same frame, so a full count
            // shows that the exception did not cut the resume loop short.
            co_await next_frame();
            ++n;
        }
    }(after));
    engine.run_frames(3);
    EXPECT_EQ(capture.count(LogLevel::Error, "field 'target' (in a timed routine)"), 1);
    EXPECT_EQ(after, 3);
    EXPECT_EQ(engine.routines().count(), 1u);
}

}  // namespace
}  // namespace nw::test
