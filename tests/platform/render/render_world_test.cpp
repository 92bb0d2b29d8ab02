// The scene's render settings: found on any object when the scene starts, defaults (fresh
// for every scene) without them, settings added later, and what bad values do.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "render_content.h"

namespace nw::test {
namespace {

void expect_defaults(const RenderSettings& s) {
    const RenderSettings d;
    EXPECT_FALSE(s.sky);
    EXPECT_EQ(s.ambient, d.ambient);
    EXPECT_EQ(s.fog, d.fog);
    EXPECT_EQ(s.fog_color, d.fog_color);
    EXPECT_FLOAT_EQ(s.fog_density, d.fog_density);
}

// A scene with settings and one without.
struct TwoScenes : RenderContent {
    TwoScenes() {
        scenes({"Foggy", "Plain"});
        material("night_sky", R"({ "color": [0.02, 0.02, 0.08], "shader": "Sky" })");
        // The settings sit on an inactive object among others: they still count.
        scene("Foggy", R"([
            { "id": "props" },
            { "id": "env", "active": false, "components": [ { "type": "SceneRenderSettings",
                "sky": "night_sky", "ambient": [0.4905, 0.4905, 0.4905], "fog": true,
                "fog_color": [0.1, 0.1, 0.12], "fog_density": 0.05 } ] } ])");
        scene("Plain", R"([ { "id": "props" } ])");
    }
};

class RenderWorldTest : public ::testing::Test {
protected:
    TwoScenes content;  // written before the engine reads its build list
    Engine engine{content.config()};
    RenderWorld* world = &ensure_render_world(engine);
};

TEST_F(RenderWorldTest, FindsTheScenesSettingsWhenItStarts) {
    ASSERT_TRUE(engine.start_scene("Foggy"));
    ASSERT_NE(world->scene_settings(), nullptr);
    const RenderSettings& s = world->settings();
    ASSERT_TRUE(s.sky);
    EXPECT_EQ(s.sky.get()->name(), "night_sky");
    EXPECT_EQ(s.ambient, (Color{0.4905f, 0.4905f, 0.4905f, 1}));
    EXPECT_TRUE(s.fog);
    EXPECT_EQ(s.fog_color, (Color{0.1f, 0.1f, 0.12f, 1}));
    EXPECT_FLOAT_EQ(s.fog_density, 0.05f);

    // The game's writes land on the scene's component, where the window reads them.
    world->settings().ambient = Color::black();
    EXPECT_EQ(world->scene_settings()->ambient, Color::black());
}

TEST_F(RenderWorldTest, ASceneWithoutSettingsGetsFreshDefaults) {
    ASSERT_TRUE(engine.start_scene("Plain"));
    EXPECT_EQ(world->scene_settings(), nullptr);
    expect_defaults(world->settings());

    // A change made in one scene without settings does not reach the next.
    world->settings().ambient = Color::red();
    world->settings().fog = true;
    ASSERT_TRUE(engine.load_scene("Plain"));
    engine.run_frame(0.02);
    expect_defaults(world->settings());

    // Nor do the settings of a scene that had them.
    ASSERT_TRUE(engine.load_scene("Foggy"));
    engine.run_frame(0.02);
    ASSERT_TRUE(world->settings().fog);
    ASSERT_TRUE(engine.load_scene("Plain"));
    engine.run_frame(0.02);
    expect_defaults(world->settings());
}

TEST_F(RenderWorldTest, SettingsAddedInCodeCount) {
    Scene& scene = engine.reset_scene("Built");
    expect_defaults(world->settings());
    auto* s = scene.create_object("env")->add_component<SceneRenderSettings>();
    s->ambient = Color::green();
    EXPECT_EQ(world->scene_settings(), s);
    EXPECT_EQ(world->settings().ambient, Color::green());
}

TEST_F(RenderWorldTest, WithTwoSettingsTheFirstIsUsedAndTheOtherNamedInAWarning) {
    CaptureSink capture;
    Scene& scene = engine.reset_scene("Twice");
    auto* first = scene.create_object("env_a")->add_component<SceneRenderSettings>();
    scene.create_object("env_b")->add_component<SceneRenderSettings>();
    world->scene_started(scene);
    EXPECT_EQ(world->scene_settings(), first);
    EXPECT_EQ(capture.count(LogLevel::Warning, "Scene 'Twice' has 2 SceneRenderSettings; the one on object 'env_a' is used"), 1);
}

TEST_F(RenderWorldTest, BadValuesAreReportedAndReplaced) {
    // Each value the drawing cannot use, the safe value that replaces it, and the line.
    struct Case {
        const char* component;
        const char* field;
        float bad;
        float safe;
    };
    const Case cases[] = {
        {"Light", "intensity", -1, 0},
        {"Light", "range", -5, 0},
        {"Light", "spot_angle", 0, 30},     // no cone at all
        {"Light", "spot_angle", 200, 179},  // wider than a half space
        {"SceneRenderSettings", "fog_density", -0.1f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.component) + "." + c.field);
        CaptureSink capture;
        RenderContent bad;
        bad.scenes({"Bad"});
        bad.scene("Bad", fmt::format(R"([ {{ "id": "thing", "components": [ {{ "type": "{}", "{}": {} }} ] }} ])",
                                     c.component, c.field, c.bad));
        Engine e(bad.config());
        ensure_render_world(e);
        ASSERT_TRUE(e.start_scene("Bad"));
        Component* comp = e.scene().find("thing")->get_component(*Registry::instance().find(c.component));
        ASSERT_NE(comp, nullptr);
        const FieldInfo* field = comp->type_info().find_field(c.field);
        ASSERT_NE(field, nullptr);
        EXPECT_FLOAT_EQ(field->save(static_cast<const Object*>(comp)).get<float>(), c.safe);
        EXPECT_EQ(capture.count(LogLevel::Error), 1);
        EXPECT_EQ(capture.count(LogLevel::Error,
                                fmt::format("Scene 'Bad', object 'thing', {}, field '{}': {}", c.component, c.field, c.bad)),
                  1);
    }
}

}  // namespace
}  // namespace nw::test
