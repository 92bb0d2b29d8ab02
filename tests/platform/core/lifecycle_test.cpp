// The order of the component lifecycle: scene creation, runtime creation, activation,
// destroy and teardown.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "support/probe.h"

namespace nw::test {
namespace {

using Trace = std::vector<std::string>;

// Runs Probe components through an engine and compares the trace of "object.hook" entries they
// leave with the expected order. Each test gets a fresh engine and scene and an emptied trace,
// then usually builds its objects, clears the trace again to drop the entries of that setup, and
// acts. Outside a batch, adding a component to an active object runs create and enable at once,
// while start waits for the next frame and the teardown of a destroyed object for the end of one.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { trace().clear(); }
    Engine engine;
    // Must stay below engine: members are initialised in the order of their declaration, and this
    // one calls engine.
    Scene& scene = engine.reset_scene("Test");
};

TEST_F(Lifecycle, SceneCreationRunsAllCreatesThenEnablesThenStartsBeforeTheFirstStep) {
    // Holds the hooks back until end_batch, which then runs the creates of a and b before the
    // first enable. Without the batch, each add_component would run its own create and enable
    // before the next object got any.
    scene.begin_batch();
    SceneObject* a = scene.create_object("a");
    SceneObject* b = scene.create_object("b");
    SceneObject* hidden = scene.create_object("hidden");
    hidden->set_active(false);
    // Turns on the entries for physics steps and frames. Tests that leave it off can compare
    // traces without an entry for each frame that passes.
    a->add_component<Probe>()->trace_frames = true;
    b->add_component<Probe>()->set_enabled(false);
    hidden->add_component<Probe>();
    EXPECT_TRUE(trace().empty()) << "nothing runs while the scene is being built";
    scene.end_batch();
    // b is disabled: created, never enabled; the inactive object gets nothing.
    EXPECT_EQ(trace(), (Trace{"a.create", "b.create", "a.enable"}));

    trace().clear();
    engine.run_frame(0.02);  // exactly one fixed step
    EXPECT_EQ(trace(), (Trace{"a.start", "a.physics", "a.frame"}));

    trace().clear();
    // The component was added while its object was inactive, so its create was put off as well and
    // runs now, just before its enable. Its start is not in the trace yet, because no frame has
    // run since.
    hidden->set_active(true);
    EXPECT_EQ(trace(), (Trace{"hidden.create", "hidden.enable"}));
}

TEST_F(Lifecycle, RuntimeComponentIsCreatedAtOnceAndStartedBeforeItsFirstPhysicsStep) {
    SceneObject* o = scene.create_object("o");
    // Runs one frame before the component exists, so the add below happens in a scene that is
    // already running.
    engine.run_frame(0.02);
    Probe* p = o->add_component<Probe>();
    p->trace_frames = true;
    EXPECT_EQ(trace(), (Trace{"o.create", "o.enable"}));
    trace().clear();
    engine.run_frame(0.02);
    EXPECT_EQ(trace(), (Trace{"o.start", "o.physics", "o.frame"}));
}

TEST_F(Lifecycle, DeactivationDisablesChildrenAndReactivationDoesNotCreateAgain) {
    SceneObject* parent = scene.create_object("parent");
    SceneObject* child = scene.create_object("child", parent);
    child->add_component<Probe>();
    // Lets the probe start, so that the checks below deal with a component that has its start
    // behind it.
    engine.run_frame(0.016);
    trace().clear();

    parent->set_active(false);
    EXPECT_FALSE(child->active_in_hierarchy());
    // The child's own flag stays true, since only the parent was switched off; active_in_hierarchy
    // takes the parents into account too. That is why switching the parent back on is enough to
    // enable the child's probe.
    EXPECT_TRUE(child->active_self());
    parent->set_active(true);
    EXPECT_EQ(trace(), (Trace{"child.disable", "child.enable"}));
    trace().clear();
    engine.run_frame(0.016);
    EXPECT_TRUE(trace().empty()) << "a started component is not started again";
}

TEST_F(Lifecycle, DisabledComponentGetsNoFramesButDisablingStopsNothingElse) {
    Probe* p = scene.create_object("o")->add_component<Probe>();
    engine.run_frames(3);
    EXPECT_EQ(p->frames, 3);
    p->set_enabled(false);
    engine.run_frames(3);
    EXPECT_EQ(p->frames, 3);
    p->set_enabled(true);
    engine.run_frames(2);
    // The count goes on from where it stood: 3 frames, none while disabled, then 2 more.
    EXPECT_EQ(p->frames, 5);
}

TEST_F(Lifecycle, DestroyedObjectIsAbsentAtOnceAndTornDownAtTheEndOfTheFrame) {
    SceneObject* o = scene.create_object("doomed");
    o->set_tag("Crate");
    SceneObject* child = scene.create_object("doomed_child", o);
    Probe* p = o->add_component<Probe>();
    child->add_component<Probe>();
    // Both Refs are taken before the destroy, one to the object itself and one to a component on
    // its child, to show that absence spreads down the tree and to components.
    Ref<SceneObject> ref(o);
    Ref<Probe> child_probe(child->get_component<Probe>());
    engine.run_frame(0.016);
    trace().clear();

    scene.destroy(*o);
    EXPECT_FALSE(ref) << "Refs read absent at once";
    EXPECT_FALSE(child_probe) << "children go with their parent";
    EXPECT_EQ(scene.find_with_tag("Crate"), nullptr);
    EXPECT_EQ(scene.find("doomed"), nullptr);
    // The raw pointer may still be used here because the object is freed only when the next frame
    // ends. Until then it acts as if empty: no component is found and no message is delivered.
    EXPECT_EQ(o->get_component<Probe>(), nullptr);
    EXPECT_EQ(o->send_message("Ping"), 0);
    EXPECT_TRUE(trace().empty()) << "no hooks yet";
    (void)p;

    // This frame tears the objects down, parent before child, with disable directly before destroy
    // for each probe. Afterwards o, child and p dangle and must not be used.
    engine.run_frame(0.016);
    EXPECT_EQ(trace(), (Trace{"doomed.disable", "doomed.destroy", "doomed_child.disable", "doomed_child.destroy"}));
    EXPECT_EQ(scene.live_object_count(), 0u);
    EXPECT_TRUE(scene.objects().empty()) << "freed after teardown";
}

TEST_F(Lifecycle, DestroyAfterADelayCountsScaledTime) {
    SceneObject* o = scene.create_object("later");
    Ref<SceneObject> ref(o);
    // The delay of 0.5 s is used up in parts: 0.4 s leave the object alive, 2 s at time scale 0
    // add nothing, and another 0.2 s bring the total to 0.6 s, past the delay.
    scene.destroy(*o, 0.5);
    engine.run_seconds(0.4);
    EXPECT_TRUE(ref);
    engine.clock().set_time_scale(0);
    engine.run_seconds(2);
    EXPECT_TRUE(ref) << "frozen time does not count";
    engine.clock().set_time_scale(1);
    engine.run_seconds(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, ComponentRemovedBeforeItsFirstFrameNeverStarts) {
    SceneObject* o = scene.create_object("o");
    Probe* p = o->add_component<Probe>();
    // Create and enable have already run at this point, so the teardown still owes the matching
    // disable and destroy. The pending start is dropped with the component.
    scene.destroy(*p);
    engine.run_frame(0.016);
    EXPECT_EQ(trace(), (Trace{"o.create", "o.enable", "o.disable", "o.destroy"}));
    EXPECT_EQ(o->get_component<Probe>(), nullptr);
    // The component has left the object's list as well, so it is not merely skipped by the lookup
    // above.
    EXPECT_EQ(o->all_components().size(), 0u);
}

TEST_F(Lifecycle, CopyOfATemplateIsDeepAndItsInnerReferencesPointIntoTheCopy) {
    SceneObject* outside = scene.create_object("outside");
    SceneObject* tmpl = scene.create_object("template");
    SceneObject* inner = scene.create_object("inner", tmpl);
    Probe* root_probe = tmpl->add_component<Probe>();
    // This target lies inside the template and the one set on inner lies outside it, so the two
    // cover both ways a reference can be treated when copied.
    root_probe->target = Ref<SceneObject>(inner);
    root_probe->value = 7;
    inner->add_component<Probe>()->target = Ref<SceneObject>(outside);
    trace().clear();

    SceneObject* copy = scene.instantiate(*tmpl);
    ASSERT_NE(copy, nullptr);
    // The copies keep the names of their originals, and the trace was cleared after the template
    // was built, so these entries belong to the copy. Both creates come before the first enable,
    // so an enable hook can count on the whole copy being created.
    EXPECT_EQ(trace(), (Trace{"template.create", "inner.create", "template.enable", "inner.enable"}));
    ASSERT_EQ(copy->children().size(), 1u);
    SceneObject* copy_inner = copy->children()[0];
    EXPECT_NE(copy_inner, inner);
    Probe* copy_probe = copy->get_component<Probe>();
    EXPECT_EQ(copy_probe->value, 7);
    EXPECT_EQ(copy_probe->target.get(), copy_inner) << "a reference into the template points into the copy";
    EXPECT_EQ(copy_inner->get_component<Probe>()->target.get(), outside) << "an outside reference stays";
    EXPECT_EQ(root_probe->target.get(), inner) << "the template is untouched";
}

TEST_F(Lifecycle, UnsetReferenceStopsOneCallbackWithANamedErrorAndTheNextFrameRuns) {
    CaptureSink capture;
    Probe* p = scene.create_object("Door A")->add_component<Probe>();
    EventList list;
    // The probe's target was left unset, so UseTarget fails when it needs it, after its "before"
    // entry. Ping is bound second to show that the list carries on past the failure.
    list.add_binding(*p, "UseTarget");
    list.add_binding(*p, "Ping");
    list.invoke();
    EXPECT_EQ(trace(), (Trace{"Door A.create", "Door A.enable", "Door A.UseTarget:before", "Door A.Ping"}))
        << "the failing binding stops at that step; the rest of the list goes on";
    ASSERT_EQ(capture.count(LogLevel::Error), 1);
    EXPECT_EQ(capture.texts(LogLevel::Error)[0],
              "Unset reference: scene 'Test', object 'Door A', component 'Probe', field 'target' (in UseTarget); the "
              "operation stopped there");
    // The error ended one callback only; the probe stays enabled and counts both frames.
    engine.run_frames(2);
    EXPECT_EQ(p->frames, 2);
}

TEST_F(Lifecycle, MessageByNameReachesIntAndNoArgumentReceivers) {
    SceneObject* o = scene.create_object("o");
    Probe* a = o->add_component<Probe>();
    // A second probe on the same object, which is why send_message returns 2 below: it counts the
    // receivers.
    o->add_component<Probe>();
    trace().clear();
    // Hit has both overloads: the int one takes the message's argument.
    EXPECT_EQ(o->send_message("Hit", 42), 2);
    // One entry for each probe, so the overload without an argument is not called in addition to
    // the int one.
    EXPECT_EQ(trace(), (Trace{"o.Hit(42)", "o.Hit(42)"}));
    EXPECT_EQ(a->received, 42);
    trace().clear();
    EXPECT_EQ(o->send_message("Ping", 5), 2) << "a no-argument receiver gets an int message too";
    EXPECT_EQ(scene.create_object("empty")->send_message("Ping"), 0) << "no receivers is not an error";
}

TEST_F(Lifecycle, ObjectsMarkedToSurviveMoveToTheNextSceneWithTheirState) {
    SceneObject* keeper = scene.create_object("keeper");
    keeper->mark_survives_scene_load();
    Probe* p = keeper->add_component<Probe>();
    scene.create_object("gone")->add_component<Probe>();
    engine.run_frames(2);
    trace().clear();

    // The change of scene tears down what is left behind within this call, without waiting for a
    // frame. The keeper leaves no entry, as it is moved and neither disabled nor created again.
    // From here on the test uses next, because the fixture's scene was bound to the earlier scene.
    Scene& next = engine.reset_scene("Next");
    EXPECT_EQ(trace(), (Trace{"gone.disable", "gone.destroy"}));
    EXPECT_EQ(next.find("keeper"), keeper);
    EXPECT_EQ(&keeper->scene(), &next);
    engine.run_frames(2);
    // Two frames in the old scene and two in the new one make four, so the count came along with
    // the component.
    EXPECT_EQ(p->frames, 4) << "a survivor keeps updating and is not started again";
}

TEST_F(Lifecycle, FindsByTagNameTypeParentAndChildren) {
    SceneObject* root = scene.create_object("root");
    SceneObject* arm = scene.create_object("arm", root);
    SceneObject* hand = scene.create_object("hand", arm);
    hand->set_tag("Player");
    Probe* p = hand->add_component<Probe>();
    EXPECT_EQ(scene.find_with_tag("Player"), hand);
    // The path starts below the object it is called on, so root's own name is not part of it.
    EXPECT_EQ(root->find_child("arm/hand"), hand);
    EXPECT_EQ(&hand->root(), root);
    EXPECT_EQ(root->get_component_in_children<Probe>(), p);
    // The search upwards begins with the object itself: the probe sits on hand. From arm, one
    // level higher, it is not found, because the search does not look down.
    EXPECT_EQ(hand->get_component_in_parent<Probe>(), p);
    EXPECT_EQ(arm->get_component_in_parent<Probe>(), nullptr);
    EXPECT_EQ(scene.find_object_of_type<Probe>(), p);
    // Only arm is switched off, yet hand drops out of the finds too, since it is inactive through
    // its parent.
    arm->set_active(false);
    EXPECT_EQ(scene.find_with_tag("Player"), nullptr) << "finds skip inactive objects";
    EXPECT_EQ(root->get_component_in_children<Probe>(), nullptr);
    // Passing true takes inactive objects into the search.
    EXPECT_EQ(root->get_component_in_children<Probe>(true), p);
}

TEST_F(Lifecycle, ReparentingRefusesCycles) {
    CaptureSink capture;
    SceneObject* a = scene.create_object("a");
    SceneObject* b = scene.create_object("b", a);
    // b is already a child of a, so this would close a loop. The call leaves a without a parent
    // and logs one error.
    a->set_parent(b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(capture.count(LogLevel::Error, "own descendant"), 1);
}

}  // namespace
}  // namespace nw::test
