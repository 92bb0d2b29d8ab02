// A component that removes itself (or its object) in its own on_start gets no frame or physics
// step afterwards and is freed safely at the end of the frame.

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/core/scene_object.h"

namespace nw::test {
namespace {

struct SelfRemover : Component {
    NW_COMPONENT(SelfRemover)
    bool whole_object = false;
    static inline int frames = 0;
    static inline int steps = 0;
    void on_start() override {
        if (whole_object) scene().destroy(object());
        else scene().destroy(*this);
    }
    void on_frame() override { ++frames; }
    void on_physics_step() override { ++steps; }
};
void SelfRemover::describe(Describe<SelfRemover>&) {}

TEST(RemoveOnStart, TheRemovedComponentGetsNoHooksAfterItsStart) {
    for (bool whole_object : {false, true}) {
        SCOPED_TRACE(whole_object ? "the object" : "the component");
        SelfRemover::frames = SelfRemover::steps = 0;
        Engine engine;
        Scene& scene = engine.reset_scene("Start");
        SceneObject* o = scene.create_object("quitter");
        o->set_active(false);
        o->add_component<SelfRemover>()->whole_object = whole_object;
        o->set_active(true);
        engine.run_frames(5);
        EXPECT_EQ(SelfRemover::frames, 0);
        EXPECT_EQ(SelfRemover::steps, 0);
        if (whole_object) EXPECT_EQ(scene.find("quitter"), nullptr);
        else EXPECT_EQ(o->get_component<SelfRemover>(), nullptr);
    }
}

}  // namespace
}  // namespace nw::test
