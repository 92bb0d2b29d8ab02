// Each component's routines are kept apart from the others': stopping one owner's (all at once,
// by deactivating or by destroying its object) ends just those and leaves the others resuming
// in the order they were started, also when the stop comes from one of the owner's own
// routines; a handle names one routine even after its place in the scheduler is used again; and
// no routine outlives its owner or its scheduler.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/routines/routine_scheduler.h"
#include "platform/time/frame_clock.h"
#include "support/probe.h"

namespace nw::test {
namespace {

Routine ticker(std::vector<std::string>& out, std::string name) {
    for (;;) {
        out.push_back(name);
        co_await next_frame();
    }
}

// Counts its own end: it lives in a routine's frame and ends with the routine.
struct EndCounter {
    int* ends;
    ~EndCounter() { ++*ends; }
};

Routine keep_until_stopped(int& ends) {
    EndCounter counter{&ends};
    for (;;) co_await next_frame();
}

enum class StopBy { StopAll, Deactivate, Destroy };

// Each row: the owners' starts in order (one digit an owner), the owner stopped and how.
struct OwnerCase {
    const char* starts;
    int owners;
    int stopped;
    StopBy by;
    const char* why;
};

TEST(RoutineOwners, StoppingOneOwnerLeavesTheOthersInTheirOrder) {
    const OwnerCase cases[] = {
        {"0120213", 4, 0, StopBy::StopAll, "the owner of the first routine"},
        {"0120213", 4, 1, StopBy::StopAll, "an owner whose routines are in the middle"},
        {"0120213", 4, 3, StopBy::StopAll, "the owner of the last routine alone"},
        {"1111", 2, 0, StopBy::StopAll, "an owner without routines"},
        {"1111", 2, 1, StopBy::StopAll, "the only owner"},
        {"012012", 3, 2, StopBy::Deactivate, "deactivated"},
        {"012012", 3, 0, StopBy::Destroy, "destroyed"},
        {"0", 1, 0, StopBy::Destroy, "the only routine, destroyed"},
    };
    for (const OwnerCase& c : cases) {
        Engine engine;
        Scene& scene = engine.reset_scene("Owners");
        std::vector<Probe*> owners;
        for (int i = 0; i < c.owners; ++i)
            owners.push_back(scene.create_object("o" + std::to_string(i))->add_component<Probe>());
        std::vector<std::string> steps;
        std::vector<std::string> started;
        std::vector<RoutineHandle> handles;
        std::vector<size_t> owned(static_cast<size_t>(c.owners));
        for (const char* s = c.starts; *s; ++s) {
            const int o = *s - '0';
            started.push_back("o" + std::to_string(o) + "r" + std::to_string(owned[static_cast<size_t>(o)]++));
            handles.push_back(owners[static_cast<size_t>(o)]->start_routine(ticker(steps, started.back())));
        }
        engine.run_frame(0.016);

        Probe* stopped = owners[static_cast<size_t>(c.stopped)];
        switch (c.by) {
            case StopBy::StopAll: stopped->stop_all_routines(); break;
            case StopBy::Deactivate: stopped->object().set_active(false); break;
            case StopBy::Destroy: scene.destroy(stopped->object()); break;
        }
        const std::string stopped_prefix = "o" + std::to_string(c.stopped) + "r";
        std::vector<std::string> expected_frame;
        for (size_t i = 0; i < started.size(); ++i) {
            const bool ended = started[i].starts_with(stopped_prefix);
            EXPECT_EQ(engine.routines().is_running(handles[i]), !ended) << c.why << ": " << started[i];
            if (!ended) expected_frame.push_back(started[i]);
        }
        for (int i = 0; i < c.owners; ++i)
            EXPECT_EQ(engine.routines().count_owned_by(*owners[static_cast<size_t>(i)]),
                      i == c.stopped ? 0u : owned[static_cast<size_t>(i)])
                << c.why << ": owner " << i;

        // An owner that stopped all its routines starts again after the others.
        steps.clear();
        if (c.by == StopBy::StopAll) {
            stopped->start_routine(ticker(steps, "again"));
            expected_frame.push_back("again");
        }
        engine.run_frames(2);
        std::vector<std::string> expected = expected_frame;
        expected.insert(expected.end(), expected_frame.begin(), expected_frame.end());
        if (c.by == StopBy::StopAll) expected.insert(expected.begin(), "again");  // its first step, at once
        EXPECT_EQ(steps, expected) << c.why;
    }
}

// What one routine of the owner does in a step: the owner also has an older routine and
// another component one started in between.
enum class Inner { StartThenStopAll, StartedOneStopsAll, StopAllThenStart };

struct NestedCase {
    Inner inner;
    bool in_first_step;  // at its start, or in a later frame's resume loop
    std::vector<std::string> expected;
    size_t owned_after;
};

class NestedStops : public ::testing::Test {
public:
    Engine engine;
    Scene& scene = engine.reset_scene("Nested");
    Probe* owner = scene.create_object("owner")->add_component<Probe>();
    Probe* other = scene.create_object("other")->add_component<Probe>();
    std::vector<std::string> steps;

    void note(const std::string& s) { steps.push_back(s + "@" + std::to_string(engine.clock().frame_count())); }

    Routine noted_ticker(std::string name) {
        for (;;) {
            note(name);
            co_await next_frame();
        }
    }
    Routine stops_at_once() {
        note("B");
        owner->stop_all_routines();  // its starter and itself, both still running
        note("B after");
        co_await next_frame();
        note("B never");
    }
    Routine acting(Inner inner, bool in_first_step) {
        note("A");
        if (!in_first_step) co_await next_frame();
        switch (inner) {
            case Inner::StartThenStopAll:
                owner->start_routine(noted_ticker("B"));
                owner->stop_all_routines();
                break;
            case Inner::StartedOneStopsAll: owner->start_routine(stops_at_once()); break;
            case Inner::StopAllThenStart:
                owner->stop_all_routines();
                owner->start_routine(noted_ticker("C"));
                break;
        }
        note("A after");  // the step that stopped it finishes
        co_await next_frame();
        note("A never");
    }
};

TEST_F(NestedStops, AnOwnersRoutineThatStartsAnotherThenStopsAllEndsJustTheOwners) {
    // Starts at frame 0: W (owner), S (other), A (owner); frames 1 to 3 follow.
    const NestedCase cases[] = {
        {Inner::StartThenStopAll, false, {"W@0", "S@0", "A@0", "W@1", "S@1", "B@1", "A after@1", "S@2", "S@3"}, 0},
        {Inner::StartThenStopAll, true, {"W@0", "S@0", "A@0", "B@0", "A after@0", "S@1", "S@2", "S@3"}, 0},
        {Inner::StartedOneStopsAll, false,
         {"W@0", "S@0", "A@0", "W@1", "S@1", "B@1", "B after@1", "A after@1", "S@2", "S@3"}, 0},
        {Inner::StartedOneStopsAll, true, {"W@0", "S@0", "A@0", "B@0", "B after@0", "A after@0", "S@1", "S@2", "S@3"}, 0},
        {Inner::StopAllThenStart, false,
         {"W@0", "S@0", "A@0", "W@1", "S@1", "C@1", "A after@1", "S@2", "C@2", "S@3", "C@3"}, 1},
        {Inner::StopAllThenStart, true,
         {"W@0", "S@0", "A@0", "C@0", "A after@0", "S@1", "C@1", "S@2", "C@2", "S@3", "C@3"}, 1},
    };
    for (const NestedCase& c : cases) {
        steps.clear();
        owner->stop_all_routines();
        other->stop_all_routines();
        const long long start = engine.clock().frame_count();
        owner->start_routine(noted_ticker("W"));
        RoutineHandle sibling = other->start_routine(noted_ticker("S"));
        RoutineHandle a = owner->start_routine(acting(c.inner, c.in_first_step));
        engine.run_frames(3);
        // Frames counted from this row's start.
        for (std::string& s : steps) {
            const size_t at = s.find('@');
            s = s.substr(0, at + 1) + std::to_string(std::stoll(s.substr(at + 1)) - start);
        }
        const std::string row = std::to_string(static_cast<int>(c.inner)) + (c.in_first_step ? " first" : " later");
        EXPECT_EQ(steps, c.expected) << row;
        EXPECT_FALSE(engine.routines().is_running(a)) << row;
        EXPECT_TRUE(engine.routines().is_running(sibling)) << row;
        EXPECT_EQ(engine.routines().count_owned_by(*owner), c.owned_after) << row;
        EXPECT_EQ(engine.routines().count_owned_by(*other), 1u) << row;
    }
}

enum class EndBy { Finishing, StopByHandle, StopAll };

TEST(RoutineHandles, AnEndedRoutinesHandleNeverReachesTheOneThatTakesItsPlace) {
    for (const EndBy by : {EndBy::Finishing, EndBy::StopByHandle, EndBy::StopAll}) {
        Engine engine;
        Probe* owner = engine.reset_scene("Handles").create_object("o")->add_component<Probe>();
        RoutineHandle old = owner->start_routine([]() -> Routine { co_await next_frame(); }());
        if (by == EndBy::StopByHandle) owner->stop_routine(old);
        if (by == EndBy::StopAll) owner->stop_all_routines();
        engine.run_frames(2);
        std::vector<std::string> steps;
        RoutineHandle fresh = owner->start_routine(ticker(steps, "fresh"));
        const int row = static_cast<int>(by);
        EXPECT_NE(fresh, old) << row;
        EXPECT_FALSE(engine.routines().is_running(old)) << row;
        owner->stop_routine(old);
        for (const RoutineHandle none : {RoutineHandle{}, RoutineHandle{~0ull}, RoutineHandle{fresh.id + 1}}) {
            EXPECT_FALSE(engine.routines().is_running(none)) << row;
            owner->stop_routine(none);
        }
        EXPECT_TRUE(engine.routines().is_running(fresh)) << row << ": stopping ended or unknown handles left it";
        engine.run_frame(0.016);
        EXPECT_EQ(steps, (std::vector<std::string>{"fresh", "fresh"})) << row;
        owner->stop_routine(fresh);
        EXPECT_FALSE(engine.routines().is_running(fresh)) << row;
        EXPECT_EQ(engine.routines().count_owned_by(*owner), 0u) << row;
    }
}

TEST(RoutineOwners, AScheduleDestroyedFirstLeavesItsOwnersNothingToStop) {
    Engine engine;
    Probe* owner = engine.reset_scene("Gone").create_object("o")->add_component<Probe>();
    FrameClock clock;
    auto own = std::make_unique<RoutineScheduler>(clock);
    int ends = 0;
    own->start(*owner, keep_until_stopped(ends));
    own->start(*owner, keep_until_stopped(ends));
    own.reset();
    EXPECT_EQ(ends, 2) << "their frames end with the scheduler";
    // The owner is still there: the engine's scheduler finds nothing of the old one on it.
    EXPECT_EQ(engine.routines().count_owned_by(*owner), 0u);
    owner->start_routine(keep_until_stopped(ends));
    EXPECT_EQ(engine.routines().count_owned_by(*owner), 1u);
    engine.reset_scene("Next");  // the owner's teardown stops the engine's routine
    EXPECT_EQ(ends, 3);
}

TEST(RoutineOwners, AnOwnerFreedOutsideItsSceneEndsItsRoutines) {
    Engine engine;
    Scene& scene = engine.reset_scene("Old");
    SceneObject* lantern = scene.create_object("lantern");
    lantern->mark_survives_scene_load();
    Probe* owner = lantern->add_component<Probe>();
    Probe* stays = scene.create_object("stays")->add_component<Probe>();
    int ends = 0;
    std::vector<std::string> steps;
    owner->start_routine(keep_until_stopped(ends));
    stays->start_routine(ticker(steps, "stays"));
    // Handed back as a survivor, and nobody takes it over.
    std::vector<std::unique_ptr<SceneObject>> survivors = scene.close(true);
    ASSERT_EQ(survivors.size(), 1u);
    EXPECT_EQ(ends, 0) << "a survivor's routines go on";
    survivors.clear();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(engine.routines().count(), 0u);
    engine.run_frames(2);
    EXPECT_EQ(steps, (std::vector<std::string>{"stays"})) << "the closed scene's routines ended with it";
}

}  // namespace
}  // namespace nw::test
