// The programmer-error tier: with checks on (debug and sanitizer builds) misuse of the engine's
// interfaces and exceptions other than an unset reference fail loudly at once; without them
// (release builds) a stale release does nothing and a throwing callback is one error line
// naming the component and the callback, and the frame goes on. Each test checks the tier of
// the build it runs in.

#include "platform/core/assert.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"

namespace nw {
namespace {

// Throws from its frame hook (a bug), or reads a reference the scene left unset.
class Faulty : public Component {
    NW_COMPONENT(Faulty)

public:
    bool throw_bug = true;
    Ref<SceneObject> target;
    int frames = 0;
    void on_frame() override {
        ++frames;
        if (throw_bug) throw std::runtime_error("index out of range");
        (void)target->name();  // unset: throws UnsetReference
    }
};
void Faulty::describe(Describe<Faulty>& d) { d.field("target", &Faulty::target); }

TEST(ProgrammerErrors, AHandleReleasedTwice) {
    Engine engine;
    SceneObject* o = engine.reset_scene("Checks").create_object("o");
    const Handle h = o->handle();
    if (checks_on) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(
            {
                HandleTable::release(h);
                HandleTable::release(h);
            },
            "Programmer error: a handle released twice");
    } else {
        HandleTable::release(h);
        HandleTable::release(h);  // nothing happens
        EXPECT_EQ(HandleTable::get(h), nullptr);
    }
}

TEST(ProgrammerErrors, AnExceptionOtherThanAnUnsetReferenceIsABug) {
    CaptureSink capture;
    Engine engine;
    auto* faulty = engine.reset_scene("Checks").create_object("Lamp")->add_component<Faulty>();
    if (checks_on) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(engine.run_frames(1), "on_frame of component 'Faulty' threw: index out of range");
    } else {
        engine.run_frames(3);
        EXPECT_EQ(faulty->frames, 3) << "the engine goes on";
        EXPECT_EQ(capture.count(LogLevel::Error), 3);
        EXPECT_EQ(capture.count(LogLevel::Error, "Error in on_frame: scene 'Checks', object 'Lamp', component 'Faulty'"), 3);
    }
}

TEST(ProgrammerErrors, AnUnsetReferenceIsReportedAndTheEngineGoesOnInEveryBuild) {
    CaptureSink capture;
    Engine engine;
    auto* faulty = engine.reset_scene("Checks").create_object("Lamp")->add_component<Faulty>();
    faulty->throw_bug = false;
    engine.run_frames(2);
    EXPECT_EQ(faulty->frames, 2);
    EXPECT_EQ(capture.count(LogLevel::Error, "Unset reference: scene 'Checks', object 'Lamp', component 'Faulty', field 'target'"), 2);
}

}  // namespace
}  // namespace nw
