#pragma once
// Probe: a test component that writes every hook it receives into a shared trace, as
// "<object>.<hook>", so tests can check the order of the lifecycle.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace nw::test {

std::vector<std::string>& trace();

class Probe : public Component {
    NW_COMPONENT(Probe)

    int value = 0;
    Ref<SceneObject> target;
    int frames = 0;
    int physics_steps = 0;
    int received = -1;  // the last int a message or binding passed

    void on_create() override { note("create"); }
    void on_enable() override { note("enable"); }
    void on_disable() override { note("disable"); }
    void on_start() override { note("start"); }
    void on_frame() override {
        ++frames;
        if (trace_frames) note("frame");
    }
    void on_physics_step() override {
        ++physics_steps;
        if (trace_frames) note("physics");
    }
    void on_destroy() override { note("destroy"); }

    void Ping() { note("Ping"); }
    void Take(int v) {
        received = v;
        note("Take(" + std::to_string(v) + ")");
    }
    void Hit(int v) { received = v; note("Hit(" + std::to_string(v) + ")"); }
    void Hit() { note("Hit()"); }
    void Name(const std::string& s) { note("Name(" + s + ")"); }
    void Scale(float f) { note("Scale(" + std::to_string(static_cast<int>(f * 10)) + ")"); }
    // Dereferences `target`: throws UnsetReference when the scene left it unset.
    void UseTarget() {
        note("UseTarget:before");
        target->set_active(false);
        note("UseTarget:after");
    }

    bool trace_frames = false;

private:
    void note(const std::string& what) { trace().push_back(object().name() + "." + what); }
};

}  // namespace nw::test
