// The asset library: loading by name on first use, one shared instance, and bad names or data.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/asset_library.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene_loader.h"
#include "support/temp_dir.h"

namespace nw::test {
namespace {

// Checks how assets are found by name, using a small asset type whose JSON files the fixture
// writes into a temporary content folder before each test. One file is good, one has bad fields,
// and one is turned down by the type's own check after loading. Some tests put a library directly
// on the assets folder; others start an engine on the content folder and load scenes whose
// components name swatches in a field or in a binding's argument. Failures are read back as
// captured error lines and as null or unset references.
class Swatch : public Asset {
    NW_ASSET(Swatch, "swatches")
    Color color = Color::white();
    float gloss = 0;
    // Runs once the fields have been read, so it can judge their values. Returning false rejects
    // the whole asset and get gives null; the path passed to report appears in the error line
    // after the file name, as in negative.json: /gloss.
    bool finish_load(const std::function<void(std::string_view, std::string_view)>& report) override {
        if (gloss >= 0) return true;
        report("/gloss", "must not be negative");
        return false;
    }
};
void Swatch::describe(Describe<Swatch>& d) {
    // The last argument is the default. It stands when the data leaves the field out or gives a
    // value of the wrong form, which is why the broken swatch stays white.
    d.field("color", &Swatch::color, Color::white());
    d.field("gloss", &Swatch::gloss, 0.0f);
}

class AssetLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the writes: an ofstream does not create missing folders, and opening a
        // file in one would fail without a word.
        std::filesystem::create_directories(dir / "swatches");
        std::ofstream(content / "build.json") << R"({ "scenes": ["Paint"] })";
        write("red", R"({ "color": [1, 0, 0], "gloss": 0.5 })");
        write("broken", R"({ "color": "red", "shine": 2 })");
        write("negative", R"({ "gloss": -1 })");
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / "swatches" / (name + ".json")) << text;
    }
    // Members are initialized in the order they are declared, and content and dir are derived from
    // temp, so temp has to stay first.
    TempDir temp;
    std::filesystem::path content = temp.path();
    std::filesystem::path dir = content / "assets";
};

TEST_F(AssetLibraryTest, LoadsOnFirstUseAndSharesOneInstance) {
    AssetLibrary library(dir);
    Swatch* red = library.get<Swatch>("red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->name(), "red");
    EXPECT_EQ(red->color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(red->gloss, 0.5f);
    // Changes the instance in memory only; the file still says red. The second get would return
    // red if it read the file again or handed out a copy.
    red->color = Color::green();
    EXPECT_EQ(library.get<Swatch>("red")->color, Color::green()) << "every user sees the change";
}

// Two degrees of failure. A field that can't be read costs one error line and the asset still
// loads; a rejected asset, a missing file or a malformed name gives null.
TEST_F(AssetLibraryTest, BadDataAndBadNamesAreErrorLinesAndReadAbsent) {
    CaptureSink capture;
    AssetLibrary library(dir);
    Swatch* broken = library.get<Swatch>("broken");
    ASSERT_NE(broken, nullptr) << "bad fields keep their defaults; the asset still loads";
    EXPECT_EQ(broken->color, Color::white());
    EXPECT_EQ(capture.count(LogLevel::Error, "broken.json: /color: expected [r, g, b] or [r, g, b, a]"), 1);
    EXPECT_EQ(capture.count(LogLevel::Error, "broken.json: /shine: Swatch has no field 'shine'"), 1);

    EXPECT_EQ(library.get<Swatch>("negative"), nullptr);
    EXPECT_EQ(capture.count(LogLevel::Error, "negative.json: /gloss: must not be negative"), 1);
    EXPECT_EQ(library.get<Swatch>("missing"), nullptr);
    EXPECT_EQ(capture.count(LogLevel::Error, "There is no Swatch asset 'missing'"), 1);
    // Joined to the folder as a path, this name would lead to the real red.json, so null shows
    // that the name itself is refused.
    EXPECT_EQ(library.get<Swatch>("../swatches/red"), nullptr) << "names never become paths";
    EXPECT_EQ(capture.count(LogLevel::Error, "must be letters, digits"), 1);
}

TEST_F(AssetLibraryTest, AssetsMadeInCodeKeepTheirName) {
    AssetLibrary library(dir);
    auto made = std::make_unique<Swatch>();
    made->gloss = 3;
    ASSERT_NE(library.add("generated", std::move(made)), nullptr);
    EXPECT_FLOAT_EQ(library.get<Swatch>("generated")->gloss, 3.0f);
    // The name is already held by the swatch with gloss 3, so add returns null instead of
    // replacing it.
    EXPECT_EQ(library.add("generated", std::make_unique<Swatch>()), nullptr) << "a taken name is refused";
}

// A component that refers to a swatch by name from scene data, and takes one in a binding.
struct Painted : Component {
    NW_COMPONENT(Painted)
    AssetRef<Swatch> swatch;
    EventList OnRepaint;
    void Repaint(Swatch* with) { swatch = with; }
};
void Painted::describe(Describe<Painted>& d) {
    d.field("swatch", &Painted::swatch);
    d.field("OnRepaint", &Painted::OnRepaint);
    d.op("Repaint", &Painted::Repaint);
}

TEST_F(AssetLibraryTest, SceneDataRefersToAssetsByNameAndUsersShareThem) {
    // The result is not needed; the call is made so that the type is described before the scene
    // data names it.
    type_of<Painted>();
    CaptureSink capture;
    EngineConfig config;
    config.content_dir = content;
    Engine engine(config);
    Scene& scene = engine.reset_scene("Paint");
    int problems = load_scene_json(scene, R"({ "objects": [
        { "id": "a", "components": [ { "type": "Painted", "swatch": "red" } ] },
        { "id": "b", "components": [ { "type": "Painted", "swatch": "red" } ] },
        { "id": "c", "components": [ { "type": "Painted", "swatch": "blue" } ] } ] })",
                                   "paint.json", content / "prefabs");
    // One bad reference does not stop the load: object c is still made, with its swatch left
    // unset, and the number in the error path is its index in the list, 2.
    EXPECT_EQ(problems, 1);
    EXPECT_EQ(capture.count(LogLevel::Error), 1) << "one line for one problem: " << ::testing::PrintToString(capture.texts(LogLevel::Error));
    EXPECT_EQ(capture.count(LogLevel::Error, "paint.json: /objects/2/components/0/swatch: There is no Swatch asset 'blue'"), 1);
    Painted* a = scene.find("a")->get_component<Painted>();
    Painted* b = scene.find("b")->get_component<Painted>();
    // Asserted before the comparison, since two unset references would also compare equal.
    ASSERT_TRUE(a->swatch);
    EXPECT_EQ(a->swatch.get(), b->swatch.get());
    EXPECT_FALSE(scene.find("c")->get_component<Painted>()->swatch);
}

TEST_F(AssetLibraryTest, AnAssetArgumentIsBoundByNameAndAnUnknownNameIsAProblem) {
    type_of<Painted>();
    // Uses at rather than an index in brackets, so a missing operation throws instead of reading
    // past the end.
    const OpInfo* repaint = type_of<Painted>().find_ops("Repaint").at(0);
    EXPECT_TRUE(repaint->bindable);
    EXPECT_EQ(repaint->arg, ArgKind::Asset);
    EXPECT_EQ(repaint->arg_type, "Swatch");

    CaptureSink capture;
    EngineConfig config;
    config.content_dir = content;
    Engine engine(config);
    Scene& scene = engine.reset_scene("Paint");
    int problems = load_scene_json(scene, R"({ "objects": [
        { "id": "a", "components": [ { "type": "Painted",
            "OnRepaint": [ { "target": "a#Painted", "op": "Repaint", "arg": "red" },
                           { "target": "a#Painted", "op": "Repaint", "arg": "mauve" } ] } ] } ] })",
                                   "paint.json", content / "prefabs");
    EXPECT_EQ(problems, 1);
    EXPECT_EQ(capture.count(LogLevel::Error, "paint.json: /objects/0/components/0/OnRepaint/1/arg: There is no Swatch asset 'mauve'"), 1);
    Painted* a = scene.find("a")->get_component<Painted>();
    // The binding with the unknown name was dropped while loading and the good one before it was
    // kept, so invoke runs Repaint once, with red.
    ASSERT_EQ(a->OnRepaint.bindings().size(), 1u);
    a->OnRepaint.invoke();
    ASSERT_TRUE(a->swatch);
    EXPECT_EQ(a->swatch->name(), "red");
}

}  // namespace
}  // namespace nw::test
