// Quality levels: named Low, Medium, High; High once the render service is installed;
// numbers outside 0..2 refused with one error line; the level is global and survives scene
// changes.

#include <gtest/gtest.h>

#include <climits>

#include "platform/core/log.h"
#include "platform/render/quality_settings.h"
#include "render_content.h"

namespace nw::test {
namespace {

TEST(QualitySettings, LevelsByNumberAndName) {
    Engine engine;
    ensure_render_world(engine);
    EXPECT_EQ(QualitySettings::level(engine), QualitySettings::high) << "the default once the service is installed";
    struct Case {
        int level;
        const char* name;
    };
    for (const Case& c : {Case{0, "Low"}, Case{1, "Medium"}, Case{2, "High"}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(QualitySettings::names()[static_cast<size_t>(c.level)], c.name);
        EXPECT_TRUE(QualitySettings::set_level(engine, c.level));
        EXPECT_EQ(engine.quality_level(), c.level);
        EXPECT_EQ(QualitySettings::name_of(engine.quality_level()), c.name);
    }
    EXPECT_EQ(QualitySettings::count(), 3);
}

TEST(QualitySettings, ANumberOutsideTheLevelsIsRefusedAndTheLevelKept) {
    // Just below and just above the range, and the ends of int (no wrap-round in the check).
    for (int bad : {-1, 3, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(bad);
        CaptureSink capture;
        Engine engine;
        ensure_render_world(engine);
        ASSERT_TRUE(QualitySettings::set_level(engine, QualitySettings::medium));
        EXPECT_FALSE(QualitySettings::set_level(engine, bad));
        EXPECT_EQ(engine.quality_level(), QualitySettings::medium);
        EXPECT_EQ(capture.count(LogLevel::Error), 1);
        EXPECT_EQ(capture.count(LogLevel::Error, fmt::format("Quality level {} is not one of 0 (Low) to 2 (High); "
                                                             "the level stays 1 (Medium)", bad)),
                  1);
        EXPECT_EQ(QualitySettings::name_of(bad), "");
    }
}

TEST(QualitySettings, TheLevelSurvivesSceneChanges) {
    RenderContent content;
    content.scenes({"Menu", "Ward"});
    content.scene("Menu", "[]");
    content.scene("Ward", R"([ { "id": "env", "components": [ { "type": "SceneRenderSettings" } ] } ])");
    Engine engine(content.config());  // after the files: it reads the build list now
    ensure_render_world(engine);
    ASSERT_TRUE(engine.start_scene("Menu"));
    ASSERT_TRUE(QualitySettings::set_level(engine, QualitySettings::low));

    engine.reset_scene("Scratch");
    EXPECT_EQ(QualitySettings::level(engine), QualitySettings::low) << "a scene replaced at once";
    ASSERT_TRUE(engine.load_scene("Ward"));
    engine.run_frame(0.02);
    ASSERT_EQ(engine.active_scene_name(), "Ward");
    EXPECT_EQ(QualitySettings::level(engine), QualitySettings::low) << "a scene change through the build list";
}

}  // namespace
}  // namespace nw::test
