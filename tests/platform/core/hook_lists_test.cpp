// The per-frame hooks reach only the components whose type uses them, in the order those
// components started, and a component enabled, disabled, destroyed or added while a pass runs
// is treated as before: a removed one is not called again, a new or re-enabled one waits for
// the next pass.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"

namespace nw::test {
namespace {

using Trace = std::vector<std::string>;
Trace& calls() {
    static Trace t;
    return t;
}
void note(const Component& c, const char* hook) { calls().push_back(c.object().name() + "." + hook); }

struct FrameOnly : Component {
    NW_COMPONENT(FrameOnly)
    std::function<void()> during_frame;
    void on_frame() override {
        note(*this, "frame");
        if (during_frame) std::exchange(during_frame, {})();
    }
};
struct StepOnly : Component {
    NW_COMPONENT(StepOnly)
    void on_physics_step() override { note(*this, "step"); }
};
struct GuiOnly : Component {
    NW_COMPONENT(GuiOnly)
    void on_gui_pass() override { note(*this, "gui"); }
};
struct AllHooks : Component {
    NW_COMPONENT(AllHooks)
    void on_physics_step() override { note(*this, "step"); }
    void on_frame() override { note(*this, "frame"); }
    void on_gui_pass() override { note(*this, "gui"); }
};
struct NoHooks : Component {
    NW_COMPONENT(NoHooks)
};
void FrameOnly::describe(Describe<FrameOnly>&) {}
void StepOnly::describe(Describe<StepOnly>&) {}
void GuiOnly::describe(Describe<GuiOnly>&) {}
void AllHooks::describe(Describe<AllHooks>&) {}
void NoHooks::describe(Describe<NoHooks>&) {}

// One fixed step of 0.02 s in every frame.
constexpr double frame = 0.02;

TEST(HookLists, EachPassCallsOnlyTheComponentsWithThatHookInStartOrder) {
    Engine engine;
    Scene& scene = engine.reset_scene("Hooks");
    scene.create_object("idle")->add_component<NoHooks>();
    scene.create_object("all")->add_component<AllHooks>();
    scene.create_object("step")->add_component<StepOnly>();
    scene.create_object("gui")->add_component<GuiOnly>();
    scene.create_object("frame")->add_component<FrameOnly>();
    SceneObject* late = scene.create_object("late");
    late->set_active(false);
    late->add_component<AllHooks>();
    engine.run_frame(frame);
    late->set_active(true);  // starts after the others: last in every list

    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        calls().clear();
        engine.run_frame(frame);
        EXPECT_EQ(calls(), (Trace{"all.step", "step.step", "late.step", "all.frame", "frame.frame", "late.frame",
                                  "all.gui", "gui.gui", "late.gui"}));
        // Types without a hook have left its list: nobody else is visited.
        EXPECT_EQ(scene.hook_list_size(0), 3u);
        EXPECT_EQ(scene.hook_list_size(1), 3u);
        EXPECT_EQ(scene.hook_list_size(2), 3u);
        EXPECT_EQ(scene.updating_count(), 6u);
    }
}

// What the first component's on_frame does to the others, and the frame passes of that frame
// and of the next.
struct MidPassCase {
    const char* what;
    std::function<void(Scene&, std::vector<FrameOnly*>&)> act;
    Trace this_frame;
    Trace next_frame;
};

TEST(HookLists, ChangesDuringAPassKeepTheirMeaning) {
    const std::vector<MidPassCase> cases = {
        {"disable a later one", [](Scene&, auto& c) { c[2]->set_enabled(false); },
         {"a.frame", "b.frame"}, {"a.frame", "b.frame"}},
        {"disable and enable a later one", [](Scene&, auto& c) { c[2]->set_enabled(false); c[2]->set_enabled(true); },
         {"a.frame", "b.frame"}, {"a.frame", "b.frame", "c.frame"}},
        {"disable and enable an earlier one", [](Scene&, auto& c) { c[0]->set_enabled(false); c[0]->set_enabled(true); },
         {"a.frame", "b.frame", "c.frame"}, {"b.frame", "c.frame", "a.frame"}},
        {"destroy a later one", [](Scene& s, auto& c) { s.destroy(*c[1]); },
         {"a.frame", "c.frame"}, {"a.frame", "c.frame"}},
        {"destroy a later object", [](Scene& s, auto& c) { s.destroy(c[1]->object()); },
         {"a.frame", "c.frame"}, {"a.frame", "c.frame"}},
        {"destroy itself", [](Scene& s, auto& c) { s.destroy(*c[0]); },
         {"a.frame", "b.frame", "c.frame"}, {"b.frame", "c.frame"}},
        {"deactivate a later object", [](Scene&, auto& c) { c[1]->object().set_active(false); },
         {"a.frame", "c.frame"}, {"a.frame", "c.frame"}},
        {"add a component", [](Scene& s, auto&) { s.create_object("d")->add_component<FrameOnly>(); },
         {"a.frame", "b.frame", "c.frame"}, {"a.frame", "b.frame", "c.frame", "d.frame"}},
        {"turn a later one's frame hook off", [](Scene&, auto& c) { c[2]->set_frame_hook(false); },
         {"a.frame", "b.frame"}, {"a.frame", "b.frame"}},
        {"turn its own frame hook off", [](Scene&, auto& c) { c[0]->set_frame_hook(false); },
         {"a.frame", "b.frame", "c.frame"}, {"b.frame", "c.frame"}},
        {"turn an earlier one's frame hook off and on", [](Scene&, auto& c) { c[0]->set_frame_hook(false); c[0]->set_frame_hook(true); },
         {"a.frame", "b.frame", "c.frame"}, {"a.frame", "b.frame", "c.frame"}},
    };
    for (const MidPassCase& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        Scene& scene = engine.reset_scene("Hooks");
        std::vector<FrameOnly*> parts;
        for (const char* name : {"a", "b", "c"}) parts.push_back(scene.create_object(name)->add_component<FrameOnly>());
        engine.run_frame(frame);
        parts[0]->during_frame = [&] { c.act(scene, parts); };
        calls().clear();
        engine.run_frame(frame);
        EXPECT_EQ(calls(), c.this_frame);
        calls().clear();
        engine.run_frame(frame);
        EXPECT_EQ(calls(), c.next_frame);
    }
}

// A frame hook turned off keeps the component's place in the frame list and survives a
// disable, a deactivation and a start; turned on, the component is called again where it was.
TEST(HookLists, AFrameHookTurnedOffKeepsItsPlaceAndItsSetting) {
    struct Case {
        const char* what;
        std::function<void(FrameOnly&)> before_start;  // on b, before the first frame
        std::function<void(FrameOnly&)> after_start;   // on b, after the first frame
        Trace then;                                    // the frame after
        Trace once_on;                                 // after b turned its hook on again
    };
    const std::vector<Case> cases = {
        {"off, then on again", nullptr, [](FrameOnly& b) { b.set_frame_hook(false); },
         {"a.frame", "c.frame"}, {"a.frame", "b.frame", "c.frame"}},
        {"off before it starts", [](FrameOnly& b) { b.set_frame_hook(false); }, nullptr,
         {"a.frame", "c.frame"}, {"a.frame", "b.frame", "c.frame"}},
        {"off, disabled and enabled", nullptr,
         [](FrameOnly& b) { b.set_frame_hook(false); b.set_enabled(false); b.set_enabled(true); },
         {"a.frame", "c.frame"}, {"a.frame", "c.frame", "b.frame"}},
        {"off, object deactivated and activated", nullptr,
         [](FrameOnly& b) { b.set_frame_hook(false); b.object().set_active(false); b.object().set_active(true); },
         {"a.frame", "c.frame"}, {"a.frame", "c.frame", "b.frame"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        Scene& scene = engine.reset_scene("Hooks");
        std::vector<FrameOnly*> parts;
        for (const char* name : {"a", "b", "c"}) parts.push_back(scene.create_object(name)->add_component<FrameOnly>());
        if (c.before_start) c.before_start(*parts[1]);
        engine.run_frame(frame);
        if (c.after_start) c.after_start(*parts[1]);
        calls().clear();
        engine.run_frame(frame);
        EXPECT_EQ(calls(), c.then);
        parts[1]->set_frame_hook(true);
        calls().clear();
        engine.run_frame(frame);
        EXPECT_EQ(calls(), c.once_on);
    }
}

}  // namespace
}  // namespace nw::test
