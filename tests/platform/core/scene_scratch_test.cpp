// The scene gathers the components an activation change reaches, and the destroyed objects it
// tears down, into lists it keeps for reuse. Hooks run while a list is walked may switch or
// destroy more: a nested change works on a list of its own level, and the outer one goes on
// with its own intact; what a teardown hook destroys is torn down in the same frame, before
// anything is freed, and each component's teardown hooks run once.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/scratch_lists.h"
#include "platform/engine/engine.h"
#include "support/probe.h"

namespace nw::test {
namespace {

using Trace = std::vector<std::string>;

TEST(ScratchLists, EachNestingLevelHasItsOwnListKeptForTheNextUse) {
    ScratchLists<int> lists;
    const int* outer_buffer = nullptr;
    for (int round = 0; round < 2; ++round) {
        ScratchLists<int>::Use outer(lists);
        EXPECT_TRUE(outer->empty()) << "round " << round;
        outer->assign({1, 2, 3});
        if (round == 1) {
            EXPECT_EQ(outer->data(), outer_buffer) << "the outer level's list is used again";
        }
        outer_buffer = outer->data();
        {
            ScratchLists<int>::Use inner(lists);
            EXPECT_TRUE(inner->empty()) << "round " << round;
            EXPECT_NE(&*inner, &*outer);
            for (int i = 0; i < 100; ++i) inner->push_back(i);  // grows more levels' worth
            ScratchLists<int>::Use innermost(lists);
            innermost->push_back(7);
            EXPECT_EQ(lists.depth(), 3u);
        }
        EXPECT_EQ(*outer, (std::vector<int>{1, 2, 3})) << "round " << round << ": nested uses left it alone";
        EXPECT_EQ(lists.depth(), 1u);
    }
    EXPECT_EQ(lists.depth(), 0u);
}

// Notes its hooks like Probe and, in the one chosen, switches or destroys its target.
class Switcher : public Component {
    NW_COMPONENT(Switcher)
public:
    enum class In { Create, Enable, Disable, Destroy };
    enum class Does { SwitchOff, SwitchOn, DestroyIt };
    In in = In::Disable;
    Does does = Does::SwitchOff;
    SceneObject* target = nullptr;

    void on_create() override { hook(In::Create, "create"); }
    void on_enable() override { hook(In::Enable, "enable"); }
    void on_disable() override { hook(In::Disable, "disable"); }
    void on_destroy() override { hook(In::Destroy, "destroy"); }

private:
    void hook(In which, const char* name) {
        trace().push_back(object().name() + "." + name);
        if (which != in || !target) return;
        SceneObject* t = std::exchange(target, nullptr);  // once
        switch (does) {
            case Does::SwitchOff: t->set_active(false); break;
            case Does::SwitchOn: t->set_active(true); break;
            case Does::DestroyIt: scene().destroy(*t); break;
        }
    }
};
void Switcher::describe(Describe<Switcher>&) {}

// Each row: what object a's switcher does in which hook, what a itself goes through, and every
// hook in order. a has the switcher and a Probe, and a child with a Probe; b and c likewise
// (b's switcher acts on c in the same hook when `chained`).
struct NestedCase {
    Switcher::In in;
    Switcher::Does does;
    bool a_starts_inactive;
    bool b_starts_inactive;
    bool chained;
    Trace expected;
    const char* why;
};

TEST(SceneScratch, HooksThatSwitchMoreObjectsLeaveTheOuterChangeIntact) {
    const NestedCase cases[] = {
        {Switcher::In::Disable, Switcher::Does::SwitchOff, false, false, false,
         {"a.disable", "b.disable", "b.disable", "b_child.disable", "a.disable", "a_child.disable"},
         "switched off from a disable hook"},
        {Switcher::In::Disable, Switcher::Does::SwitchOff, false, false, true,
         {"a.disable", "b.disable", "c.disable", "c.disable", "c_child.disable", "b.disable", "b_child.disable",
          "a.disable", "a_child.disable"},
         "two levels deep"},
        {Switcher::In::Enable, Switcher::Does::SwitchOn, true, true, false,
         {"a.create", "a.create", "a_child.create", "a.enable", "b.create", "b.create", "b_child.create", "b.enable",
          "b.enable", "b_child.enable", "a.enable", "a_child.enable"},
         "switched on from an enable hook, both inactive from the start"},
        {Switcher::In::Create, Switcher::Does::SwitchOn, true, true, true,
         {"a.create", "b.create", "c.create", "c.create", "c_child.create", "c.enable", "c.enable", "c_child.enable",
          "b.create", "b_child.create", "b.enable", "b.enable", "b_child.enable", "a.create", "a_child.create",
          "a.enable", "a.enable", "a_child.enable"},
         "switched on from a create hook, two levels deep"},
        {Switcher::In::Disable, Switcher::Does::DestroyIt, false, false, false,
         {"a.disable", "a.disable", "a_child.disable"}, "destroyed from a disable hook: no hooks until its teardown"},
    };
    for (const NestedCase& c : cases) {
        Engine engine;
        Scene& scene = engine.reset_scene("Nested");
        auto group = [&](const std::string& name, bool inactive) {
            SceneObject* o = scene.create_object(name);
            if (inactive) o->set_active(false);
            auto* s = o->add_component<Switcher>();
            o->add_component<Probe>();
            scene.create_object(name + "_child", o)->add_component<Probe>();
            return s;
        };
        Switcher* a = group("a", c.a_starts_inactive);
        Switcher* b = group("b", c.b_starts_inactive);
        Switcher* last = c.chained ? group("c", c.b_starts_inactive) : nullptr;
        for (Switcher* s : {a, b}) {
            s->in = c.in;
            s->does = c.does;
        }
        a->target = &b->object();
        if (last) b->target = &last->object();
        engine.run_frame(0.016);
        trace().clear();

        a->object().set_active(c.a_starts_inactive);
        EXPECT_EQ(trace(), c.expected) << c.why;
        const bool on = c.does == Switcher::Does::SwitchOn;
        for (Switcher* s : {a, b, last})
            if (s && c.does != Switcher::Does::DestroyIt) {
                EXPECT_EQ(s->is_active_and_enabled(), on) << c.why << ": " << s->object().name();
                EXPECT_EQ(s->object().children()[0]->get_component<Probe>()->is_active_and_enabled(), on)
                    << c.why << ": " << s->object().name();
            }
    }
}

TEST(SceneScratch, TeardownHooksThatDestroyMoreAreTornDownInTheSameFrame) {
    Engine engine;
    Scene& scene = engine.reset_scene("Teardown");
    for (int round = 0; round < 2; ++round) {  // the second round into the lists the first left
        // first's teardown destroys second, whose teardown destroys third.
        std::vector<Switcher*> chain;
        for (const char* name : {"first", "second", "third"}) {
            chain.push_back(scene.create_object(name)->add_component<Switcher>());
            chain.back()->in = Switcher::In::Destroy;
            chain.back()->does = Switcher::Does::DestroyIt;
        }
        chain[0]->target = &chain[1]->object();
        chain[1]->target = &chain[2]->object();
        SceneObject* keeper = scene.create_object("keeper");
        Probe* alone = keeper->add_component<Probe>();
        engine.run_frame(0.016);
        trace().clear();

        scene.destroy(*alone);  // a component on its own, beside the objects
        scene.destroy(chain[0]->object());
        engine.run_frame(0.016);
        EXPECT_EQ(trace(), (Trace{"keeper.disable", "keeper.destroy", "first.disable", "first.destroy",
                                  "second.disable", "second.destroy", "third.disable", "third.destroy"}))
            << "round " << round;
        EXPECT_EQ(scene.objects().size(), 1u) << "round " << round << ": all but the keeper freed";
        EXPECT_EQ(keeper->get_component<Probe>(), nullptr) << "round " << round;
        scene.destroy(*keeper);
        engine.run_frame(0.016);
        EXPECT_TRUE(scene.objects().empty()) << "round " << round;
    }
}

TEST(SceneScratch, AComponentDestroyedAndThenItsObjectIsTornDownOnce) {
    Engine engine;
    Scene& scene = engine.reset_scene("Once");
    SceneObject* o = scene.create_object("o");
    Probe* p = o->add_component<Probe>();
    engine.run_frame(0.016);
    trace().clear();
    scene.destroy(*p);
    scene.destroy(*o);
    engine.run_frame(0.016);
    EXPECT_EQ(trace(), (Trace{"o.disable", "o.destroy"}));
    EXPECT_TRUE(scene.objects().empty());
}

}  // namespace
}  // namespace nw::test
