// Event lists and the registry behind them: order, arguments, overloads, destroyed targets,
// listeners added in code, and operations only callable by name.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "support/probe.h"

namespace nw::test {
namespace {

// Runs event lists against components and compares what was called, and in what order. Probe
// components write their calls as strings into one trace shared by all the tests, so a test clears
// it after its setup and just before invoking, and then compares the whole trace. Bindings that
// are refused are checked through captured error lines. Further tests ask the type registry how an
// operation may be reached, and start timed routines through a list, stepping the engine to see
// them go on.
class EventListTest : public ::testing::Test {
protected:
    // The members below are built before SetUp runs, so this drops both what an earlier test left
    // and what creating the two probes may have written.
    void SetUp() override { trace().clear(); }
    Engine engine;
    // The scene comes from the engine and the probes from the scene, so these members must keep
    // this order.
    Scene& scene = engine.reset_scene("Test");
    Probe* a = scene.create_object("a")->add_component<Probe>();
    Probe* b = scene.create_object("b")->add_component<Probe>();
    void clear() { trace().clear(); }
};

// The targets alternate between b and a, so the trace can match only if the order is that of
// adding, not grouped by target.
TEST_F(EventListTest, InvokesBindingsInOrderWithTheirArgumentsThenListeners) {
    EventList list;
    list.add_binding(*b, "Take", 3);
    list.add_binding(*a, "Name", std::string("east wing"));
    list.add_binding(*a, "Scale", 2.5f);
    list.add_binding(*b, "Ping");
    list.add_listener([] { trace().push_back("listener"); });
    clear();
    list.invoke();
    EXPECT_EQ(trace(), (std::vector<std::string>{"b.Take(3)", "a.Name(east wing)", "a.Scale(25)", "b.Ping", "listener"}));
}

TEST_F(EventListTest, SkipsDestroyedTargetsAndTheRestStillRun) {
    EventList list;
    list.add_binding(*a, "Ping");
    list.add_binding(*b, "Ping");
    list.add_binding(a->object(), "SetActive", false);
    // No frame runs between destroying b and invoking, so the list has to notice a destroyed
    // target at once. The binding after it, on a, shows that the list does not stop there.
    scene.destroy(b->object());
    clear();
    list.invoke();
    EXPECT_EQ(trace(), (std::vector<std::string>{"a.Ping", "a.disable"}));
    EXPECT_FALSE(a->object().active_self()) << "engine operations bind like any other";
}

// Both overloads share a name, and the argument given when binding picks one: none selects Hit(),
// an int selects Hit(9).
TEST_F(EventListTest, OverloadsAreToldApartByTheirArgument) {
    EventList list;
    list.add_binding(*a, "Hit");
    list.add_binding(*a, "Hit", 9);
    clear();
    list.invoke();
    EXPECT_EQ(trace(), (std::vector<std::string>{"a.Hit()", "a.Hit(9)"}));
}

TEST_F(EventListTest, ComponentEnabledIsBindable) {
    EventList list;
    list.add_binding(*a, "enabled", false);
    list.invoke();
    EXPECT_FALSE(a->enabled());
}

TEST_F(EventListTest, AnOperationThatDoesNotFitIsAnErrorAndNotBound) {
    CaptureSink capture;
    EventList list;
    // Take accepts an int, and a string is not converted to fit. The mismatch is found when
    // binding, so nothing is left to fail at invoke.
    EXPECT_FALSE(list.add_binding(*a, "Take", std::string("three")));
    EXPECT_FALSE(list.add_binding(*a, "Nope"));
    EXPECT_EQ(capture.count(LogLevel::Error, "Probe has no operation 'Take' taking string"), 1);
    EXPECT_EQ(capture.count(LogLevel::Error, "'Nope'"), 1);
    EXPECT_TRUE(list.empty());
}

// A component with an operation only for delayed calls and one with two arguments.
struct Private : Component {
    NW_COMPONENT(Private)
    int hits = 0;
    void Later() { ++hits; }
    void Pair(int, int) {}
};
void Private::describe(Describe<Private>& d) {
    // A private operation can be called by name but refuses bindings from data. Pair is declared
    // as an ordinary one, and its two arguments alone keep it from being bound.
    d.private_op("Later", &Private::Later);
    d.op("Pair", &Private::Pair);
}

TEST_F(EventListTest, RegistryTellsBindableByNameAndReferenceOnlyOperations) {
    const TypeInfo& t = type_of<Private>();
    const OpInfo* later = t.find_op("Later", ArgKind::None);
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->bindable);
    EXPECT_TRUE(later->by_name);
    // Looked up by name alone, because find_op also asks for the kind of a single argument and
    // this operation has two.
    const OpInfo* pair = t.find_ops("Pair").at(0);
    EXPECT_FALSE(pair->bindable) << "a binding carries one argument at most";
    EXPECT_TRUE(pair->by_name) << "timelines call it with \"args\"";
    EXPECT_FALSE(pair->call) << "only the several-argument entry can call it";
    EXPECT_EQ(pair->arg_types, (std::vector<std::string>{"int", "int"}));
    EXPECT_NE(t.find_op("enabled", ArgKind::Bool), nullptr) << "base operations are inherited";

    Private* p = scene.create_object("p")->add_component<Private>();
    // The delay of 0.05 s falls well inside the 0.1 s run, and a count of exactly 1 shows that the
    // call does not repeat.
    p->invoke("Later", 0.05);
    engine.run_seconds(0.1);
    EXPECT_EQ(p->hits, 1) << "a private operation is reachable by a delayed call";
}

TEST_F(EventListTest, DefaultsComeFromTheDescription) {
    const TypeInfo& t = type_of<Probe>();
    const FieldInfo* value = t.find_field("value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->default_value, 0);
    EXPECT_TRUE(t.find_field("frames")->state);
    EXPECT_FALSE(value->state);
}

}  // namespace
}  // namespace nw::test

namespace nw::test {
namespace {

// A component whose operations make timed routines, as sequences that others start.
struct Sequencer : Component {
    NW_COMPONENT(Sequencer)
    int steps = 0;
    // The part before co_await runs as soon as the routine is started, the rest on the next frame,
    // so steps shows how far it got.
    Routine Run() {
        ++steps;
        co_await next_frame();
        ++steps;
    }
    Routine RunAfter(float seconds) {
        co_await wait_seconds(seconds);
        // Adds 10 rather than 1 so that the total tells the two routines apart: 12 is both steps
        // of Run plus this one.
        steps += 10;
    }
};
void Sequencer::describe(Describe<Sequencer>& d) {
    d.op("Run", &Sequencer::Run);
    d.op("RunAfter", &Sequencer::RunAfter);
}

TEST_F(EventListTest, ABoundRoutineOperationStartsItsRoutineOnItsComponent) {
    Sequencer* s = scene.create_object("s")->add_component<Sequencer>();
    EXPECT_EQ(type_of<Sequencer>().find_op("Run", ArgKind::None)->result_type, "routine");
    EventList list;
    ASSERT_TRUE(list.add_binding(*s, "Run"));
    ASSERT_TRUE(list.add_binding(*s, "RunAfter", 0.5f));
    list.invoke();
    EXPECT_EQ(s->steps, 1) << "the first step runs at once";
    engine.run_frames(1);
    EXPECT_EQ(s->steps, 2);
    // Together with the frame before, this passes the 0.5 s wait, so RunAfter finishes and steps
    // goes from 2 to 12.
    engine.run_seconds(0.6);
    EXPECT_EQ(s->steps, 12);

    // Started again, then their component goes: the routines end with it (the sanitizer
    // build catches a routine resuming on a freed component).
    list.invoke();
    scene.destroy(*s);
    // Long enough for both the next-frame step and the 0.5 s wait to come due. The test reads
    // nothing through s afterwards, because the component has been destroyed.
    engine.run_seconds(1);
}

}  // namespace
}  // namespace nw::test
