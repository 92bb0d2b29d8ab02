// Scene changes through the build list: at the end of the frame, last request wins, a request
// made during teardown waits a frame, survivors move along.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/register_types.h"
#include "support/probe.h"

namespace nw::test {
namespace {

// Asks for a scene change from its teardown, as a screen's close hook might.
struct SceneRequester : Component {
    NW_COMPONENT(SceneRequester)
    std::string on_destroy_load;
    // Runs while the old scene is being torn down, when the current change is already under way,
    // so the request has to wait for the next frame. An empty name asks for nothing.
    void on_destroy() override {
        if (!on_destroy_load.empty()) engine().load_scene(on_destroy_load);
    }
};
// No test assigns this field in code; describing it is what lets the scene data set it.
void SceneRequester::describe(Describe<SceneRequester>& d) { d.field("on_destroy_load", &SceneRequester::on_destroy_load); }

class SceneChange : public ::testing::Test {
protected:
    // The component types are registered before a scene that uses them is loaded. The `type_of`
    // calls are made for that effect, and their results are dropped.
    void SetUp() override {
        register_platform_types();
        type_of<Probe>();
        type_of<SceneRequester>();
    }
    EngineConfig config() {
        EngineConfig c;
        c.content_dir = NW_TEST_DATA_DIR "/engine";
        return c;
    }
};

TEST_F(SceneChange, TakesEffectAtTheEndOfTheFrameAndTheLastRequestWins) {
    Engine engine(config());
    ASSERT_TRUE(engine.start_scene("First"));
    SceneObject* keeper = engine.scene().find("keeper");
    ASSERT_NE(keeper, nullptr);
    // Must come before the change takes effect, or the keeper would be torn down with "First".
    keeper->mark_survives_scene_load();
    Probe* kept = keeper->get_component<Probe>();

    EXPECT_TRUE(engine.load_scene("Third"));
    // Positions count from 0, so 1 is "Second". This request replaces the one for "Third", which
    // is therefore not what the first frame loads.
    EXPECT_TRUE(engine.load_scene(1));  // "Second", by build position
    EXPECT_EQ(engine.active_scene_name(), "First") << "nothing changes before the frame ends";
    engine.run_frame(0.02);
    EXPECT_EQ(engine.active_scene_name(), "Second");
    EXPECT_NE(engine.scene().find("second_thing"), nullptr);
    EXPECT_EQ(engine.scene().find("keeper"), keeper) << "the survivor moved along";
    // The pointer was taken before the change; reading it now relies on the survivor being moved,
    // not copied.
    EXPECT_EQ(kept->value, 1);

    // The old scene's teardown asked for "Third": that waits for the end of the next frame.
    EXPECT_EQ(engine.pending_scene(), std::optional<std::string>("Third"));
    engine.run_frame(0.02);
    EXPECT_EQ(engine.active_scene_name(), "Third");
    EXPECT_EQ(engine.scene().find("second_thing"), nullptr);
}

TEST_F(SceneChange, AnUnknownNameKeepsTheCurrentSceneAndItsPendingChange) {
    CaptureSink capture;
    Engine engine(config());
    ASSERT_TRUE(engine.start_scene("Second"));
    EXPECT_TRUE(engine.load_scene("Third"));
    // A refused request returns false and leaves the earlier one for "Third" pending.
    EXPECT_FALSE(engine.load_scene("Fourth"));
    engine.run_frame(0.02);
    EXPECT_EQ(engine.active_scene_name(), "Third");
    EXPECT_EQ(capture.count(LogLevel::Error, "Scene 'Fourth' is not in the build list"), 1);
}

TEST_F(SceneChange, ANameNotInTheBuildListIsRefusedAndTheSceneStays) {
    CaptureSink capture;
    Engine engine(config());
    engine.reset_scene("Here");
    // A name is accepted only if it is listed; this one is refused like any other unknown name,
    // and the log repeats it as given.
    EXPECT_FALSE(engine.load_scene("../../etc/passwd"));
    EXPECT_FALSE(engine.load_scene(7));
    // A full frame has to pass, since an accepted request would show its effect only at the
    // frame's end.
    engine.run_frame(0.016);
    EXPECT_EQ(engine.active_scene_name(), "Here");
    EXPECT_EQ(capture.count(LogLevel::Error, "Scene '../../etc/passwd' is not in the build list; the current scene stays"), 1);
    EXPECT_EQ(capture.count(LogLevel::Error, "There is no scene at build position 7"), 1);
}

TEST_F(SceneChange, ADemoSceneLoadsByNameButHasNoBuildPosition) {
    CaptureSink capture;
    Engine engine(config());
    EXPECT_EQ(engine.build_list().scenes(), (std::vector<std::string>{"First", "Second", "Third", "Noted"}));
    EXPECT_EQ(engine.build_list().demos(), (std::vector<std::string>{"Extra"}));
    // Demos are kept in their own list and have no position, although `load_scene` finds them by
    // name.
    EXPECT_EQ(engine.build_list().index_of("Extra"), std::nullopt);
    ASSERT_TRUE(engine.start_scene("Extra"));
    EXPECT_NE(engine.scene().find("extra_thing"), nullptr);
    EXPECT_TRUE(engine.load_scene("First"));
    engine.run_frame(0.02);
    EXPECT_EQ(engine.active_scene_name(), "First");
    EXPECT_TRUE(engine.load_scene("Extra"));
    engine.run_frame(0.02);
    EXPECT_EQ(engine.active_scene_name(), "Extra");
    // The four build scenes take positions 0 to 3, so 4 is the first one refused; it would be
    // "Extra" if the two lists were joined.
    EXPECT_FALSE(engine.load_scene(4)) << "the demo list adds no build position";
    EXPECT_EQ(capture.count(LogLevel::Error), 1) << "only the build position is refused";
}

}  // namespace
}  // namespace nw::test
