// Materials: a shared material is one instance for all its users, a renderer's own copy
// changes that object alone, copies of objects never share an own copy, and unknown shaders
// are reported.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "render_content.h"

namespace nw::test {
namespace {

// Two lamps share one material; the wall has its own.
struct WardContent : RenderContent {
    // Both lamps name the same material so that sharing can be seen from two renderers. The wall
    // uses a different one and serves as the control, and later as the material to switch to.
    WardContent() {
        scenes({"Ward"});
        material("lamp_red", R"({ "color": [1, 0, 0] })");
        material("wall", R"({ "color": [0.5, 0.5, 0.5], "shader": "Unlit" })");
        scene("Ward", R"([
            { "id": "lamp_a", "components": [ { "type": "MeshRenderer", "shape": "Sphere", "materials": ["lamp_red"] } ] },
            { "id": "lamp_b", "components": [ { "type": "MeshRenderer", "shape": "Sphere", "materials": ["lamp_red"] } ] },
            { "id": "wall",   "components": [ { "type": "MeshRenderer", "materials": ["wall"] } ] } ])");
    }
};

class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the scene starts, because it names the render component types and adds the
        // RenderWorld service if the engine has none.
        ensure_render_world(engine);
        ASSERT_TRUE(engine.start_scene("Ward"));
        a = renderer("lamp_a");
        b = renderer("lamp_b");
        wall = renderer("wall");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use these
        // three pointers without checking them again.
        ASSERT_TRUE(a && b && wall);
    }
    // Gives null both when the id is not in the scene and when the object has no MeshRenderer.
    MeshRenderer* renderer(const char* id) {
        SceneObject* o = engine.scene().find(id);
        return o ? o->get_component<MeshRenderer>() : nullptr;
    }

    WardContent content;  // written before the engine reads its build list
    // Members are built in declaration order and destroyed in reverse, so the engine starts after
    // the content files exist and is gone before their folder is.
    Engine engine{content.config()};
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;
    MeshRenderer* wall = nullptr;
};

TEST_F(MaterialTest, AChangeToTheSharedMaterialReachesEveryUser) {
    ASSERT_NE(a->shared_material(), nullptr);
    EXPECT_EQ(a->shared_material(), b->shared_material()) << "one instance for every renderer naming it";
    // The write goes through a alone; b, and a lookup by name in the assets, must then show the
    // same green.
    a->shared_material()->color = Color::green();
    EXPECT_EQ(b->drawn_material()->color, Color::green());
    EXPECT_EQ(engine.assets().get<Material>("lamp_red")->color, Color::green());
    EXPECT_EQ(wall->drawn_material()->color, (Color{0.5f, 0.5f, 0.5f, 1})) << "another material is untouched";
}

TEST_F(MaterialTest, AnOwnCopyChangesOneObjectAndLeavesTheSharedMaterialAlone) {
    // Unlike shared_material(), this call gives the renderer a copy of its own, made on first use
    // and returned again by later calls.
    Material* own = a->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, a->shared_material());
    EXPECT_EQ(own->color, Color::red()) << "the copy starts as the shared material was";
    own->color = Color::green();

    EXPECT_EQ(a->drawn_material(), own) << "the object is drawn with its copy";
    EXPECT_EQ(a->material(), own) << "made once, on the first call";
    EXPECT_EQ(a->shared_material()->color, Color::red());
    EXPECT_EQ(b->drawn_material()->color, Color::red());

    // From now on the copy no longer follows the shared material.
    a->shared_material()->color = Color::white();
    EXPECT_EQ(a->drawn_material()->color, Color::green());
    EXPECT_EQ(b->drawn_material()->color, Color::white());

    // Putting a shared material back drops the copy.
    a->set_shared_material(engine.assets().get<Material>("wall"));
    // The pointer in own is not used past this point, since the copy it named has been dropped.
    EXPECT_FALSE(a->has_own_material());
    EXPECT_EQ(a->drawn_material(), wall->shared_material());
}

TEST_F(MaterialTest, ACopiedObjectStartsFromTheSharedMaterialAndOutlivesTheOriginal) {
    // Gives the original a green copy of its own first, so a duplicate that wrongly took it over
    // would show green instead of the shared red.
    a->material()->color = Color::green();
    SceneObject* copy = engine.scene().instantiate(a->object());
    MeshRenderer* copied = copy->get_component<MeshRenderer>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->has_own_material());
    EXPECT_EQ(copied->drawn_material(), b->shared_material());

    // Destroying an object leaves its teardown for later, so a frame runs before the duplicate is
    // looked at again. From here a must not be used.
    engine.scene().destroy(a->object());
    engine.run_frame(0.02);
    EXPECT_EQ(copied->drawn_material()->color, Color::red()) << "nothing of the original's copy is left behind";
}

TEST(MaterialShader, AnUnknownShaderIsReportedAndDrawsLit) {
    // Opened before the engine is built, so that errors logged while the material loads are
    // counted.
    CaptureSink capture;
    RenderContent content;
    content.scenes({});
    content.material("chrome", R"({ "color": [0.9, 0.9, 0.9], "shader": "Chrome" })");
    Engine engine(content.config());
    ensure_render_world(engine);
    Material* chrome = engine.assets().get<Material>("chrome");
    ASSERT_NE(chrome, nullptr) << "the material stays usable";
    EXPECT_EQ(chrome->shader, "Lit");
    // The total is checked before the second material is made, because that one logs an error of
    // its own.
    EXPECT_EQ(capture.count(LogLevel::Error), 1);
    EXPECT_EQ(capture.count(LogLevel::Error, "chrome.json: /shader: unknown shader 'Chrome'"), 1);

    // A material made in code gets the same shader check and the same fallback to Lit; its message
    // says so where the other names the file.
    auto made = Material::make(Color::red(), "Glass");
    EXPECT_EQ(made->shader, "Lit");
    EXPECT_EQ(capture.count(LogLevel::Error, "Material made in code: /shader: unknown shader 'Glass'"), 1);
}

TEST(MaterialTexture, OnlyFileNamesUnderTheTexturesFolderAreKept) {
    struct Case {
        const char* texture;
        bool kept;
        const char* why;
    } cases[] = {
        {"bricks.png", true, "a file in the folder"},
        {"walls/bricks.png", true, "a file in a subfolder"},
        {"../secrets.png", false, "would leave the folder"},
        {"/etc/passwd", false, "an absolute path"},
        {"walls//bricks.png", false, "an empty name between slashes"},
    };
    // Each row gets its own capture, folder and engine, so an error from one path cannot be
    // counted for the next.
    for (const Case& c : cases) {
        CaptureSink capture;
        RenderContent content;
        content.scenes({});
        // Doubled braces are how fmt writes a literal brace: the first row becomes { "texture":
        // "bricks.png" }.
        content.material("wall", fmt::format(R"({{ "texture": "{}" }})", c.texture));
        Engine engine(content.config());
        ensure_render_world(engine);
        Material* wall = engine.assets().get<Material>("wall");
        ASSERT_NE(wall, nullptr) << c.why;
        // A refused path costs the material only its texture, which ends up empty; the material
        // itself still loads.
        EXPECT_EQ(wall->texture, c.kept ? c.texture : "") << c.why;
        EXPECT_EQ(capture.count(LogLevel::Error, "wall.json: /texture:"), c.kept ? 0 : 1) << c.why;
        if (c.kept) {
            // The file is looked up under textures in the given root, so walls/bricks.png with
            // root /a gives /a/textures/walls/bricks.png.
            EXPECT_EQ(wall->texture_file("/a"), std::filesystem::path("/a/textures") / c.texture) << c.why;
        }
    }
}

}  // namespace
}  // namespace nw::test
