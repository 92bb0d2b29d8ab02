// Objects kept across scene loads: the guarded object moves to the next scene with its child,
// its components and its running routine; loading its scene again brings a copy that goes
// away at once; and the survivor itself switched off and on again is no copy.

#include <gtest/gtest.h>

#include "environment/do_not_destroy_on_load.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace {

// Beats every 0.1 s of game time on a routine, as a music box or a timer would.
struct Metronome : nw::Component {
    NW_COMPONENT(Metronome)
    int beats = 0;
    void on_start() override { start_routine(beat()); }
    nw::Routine beat() {
        for (;;) {
            co_await nw::wait_seconds(0.1);
            ++beats;
        }
    }
};
void Metronome::describe(nw::Describe<Metronome>& d) { d.state("beats", &Metronome::beats, 0); }

class SurvivingObject : public ::testing::Test {
protected:
    void SetUp() override {
        nw::type_of<Metronome>();
        nw::type_of<nw::game::DoNotDestroyOnLoad>();
        nw::EngineConfig config;
        config.content_dir = NW_TEST_DATA_DIR "/environment";
        engine = std::make_unique<nw::Engine>(config);
        ASSERT_TRUE(engine->start_scene("Hall"));
        box = engine->scene().find("music_box");
        ASSERT_NE(box, nullptr);
        metronome = box->get_component<Metronome>();
        engine->run_seconds(1.05);
        ASSERT_GE(metronome->beats, 9);
    }
    // Loads `name` (it takes effect at the end of the frame) and runs one more frame.
    void load(const char* name) {
        ASSERT_TRUE(engine->load_scene(name));
        engine->run_frames(2);
        ASSERT_EQ(engine->active_scene_name(), name);
    }
    int boxes() const { return static_cast<int>(count_named("music_box")); }
    size_t count_named(const char* name) const {
        size_t n = 0;
        for (auto& o : engine->scene().objects())
            if (!o->destroyed() && o->name() == name) ++n;
        return n;
    }

    std::unique_ptr<nw::Engine> engine;
    nw::SceneObject* box = nullptr;
    Metronome* metronome = nullptr;
};

TEST_F(SurvivingObject, MovesToTheNextSceneWithItsChildAndItsRoutineStillRunning) {
    load("Yard");
    EXPECT_EQ(engine->scene().find("music_box"), box);
    EXPECT_EQ(engine->scene().find("hall_lamp"), nullptr) << "the rest of the old scene is gone";
    ASSERT_NE(box->find_child("lid"), nullptr);
    EXPECT_NE(box->get_component<nw::game::DoNotDestroyOnLoad>(), nullptr);
    const int before = metronome->beats;
    engine->run_seconds(1);
    EXPECT_GE(metronome->beats - before, 9) << "the routine goes on beating in the new scene";
}

TEST_F(SurvivingObject, LoadingItsSceneAgainKeepsTheSurvivorAndDropsTheCopy) {
    load("Yard");
    load("Hall");
    EXPECT_EQ(boxes(), 1);
    EXPECT_EQ(engine->scene().find("music_box"), box) << "the survivor stays, the copy went";
    EXPECT_EQ(count_named("lid"), 1u) << "the copy's child went with it";
    EXPECT_NE(engine->scene().find("hall_lamp"), nullptr);
    const int before = metronome->beats;
    engine->run_seconds(0.5);
    EXPECT_GT(metronome->beats, before);
}

TEST_F(SurvivingObject, SwitchedOffAndOnAgainItIsNoCopyOfItself) {
    box->set_active(false);
    box->set_active(true);
    engine->run_frame(1.0 / 60);
    EXPECT_FALSE(box->destroyed());
    load("Yard");
    EXPECT_EQ(engine->scene().find("music_box"), box);
}

}  // namespace
