// The user interface as scene files write it: field names, enum values by name, the built-in
// font by its resource name, and a button's click list bound to an operation.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/scenes/scene_loader.h"
#include "platform/ui/toggle.h"
#include "support/probe.h"
#include "ui_fixture.h"

namespace nw::test {
namespace {

TEST(UiSceneData, ACanvasWithATextAndAButtonLoadsAndWorks) {
    trace().clear();
    CaptureSink capture;
    UiScene ui(1600, 1200);
    type_of<Probe>();
    // What the engine's type list registers once the user interface is part of it.
    type_of<Canvas>();
    type_of<CanvasScaler>();
    type_of<RectTransform>();
    type_of<Text>();
    type_of<Image>();
    type_of<Button>();
    type_of<Toggle>();
    const int problems = load_scene_json(ui.scene, R"({ "scene": "UiTest", "objects": [
        { "id": "door", "components": [ { "type": "Probe" } ] },
        { "id": "hud", "components": [
            { "type": "Canvas", "render_mode": "ScreenSpaceOverlay", "sorting_order": 3 },
            { "type": "CanvasScaler", "ui_scale_mode": "ScaleWithScreenSize", "reference_resolution": [800, 600],
              "screen_match_mode": "MatchWidthOrHeight", "match_width_or_height": 1 } ] },
        { "id": "hud/title", "parent": "hud", "components": [
            { "type": "RectTransform", "anchor_min": [0.5, 1], "anchor_max": [0.5, 1], "pivot": [0.5, 1],
              "anchored_position": [0, -10], "size_delta": [300, 40] },
            { "type": "Text", "text": "Ward <b>3</b>", "font": "Arial.ttf", "font_size": 20,
              "alignment": "MiddleCenter", "horizontal_overflow": "Overflow", "vertical_overflow": "Overflow",
              "color": [1, 1, 1, 1] } ] },
        { "id": "hud/open", "parent": "hud", "components": [
            { "type": "Image", "image_type": "Filled", "fill_amount": 0.5 },
            { "type": "Button", "interactable": true,
              "OnClick": [ { "target": "door#Probe", "op": "Take", "arg": 9 } ] } ] },
        { "id": "hud/task", "parent": "hud", "components": [ { "type": "Toggle", "is_on": false } ] },
        { "id": "hud/bad", "parent": "hud", "components": [ { "type": "Text", "alignment": "Sideways" } ] } ] })",
                                         "UiTest.json", {});
    EXPECT_EQ(problems, 1);
    EXPECT_EQ(capture.count(LogLevel::Error, "'Sideways' is not a value of TextAlignment"), 1);

    SceneObject* title = ui.scene.find_by_scene_id("hud/title");
    ASSERT_NE(title, nullptr);
    Text* text = title->get_component<Text>();
    ASSERT_TRUE(text->font);
    EXPECT_EQ(text->font->name(), "Arial.ttf");
    EXPECT_EQ(title->get_components<RectTransform>().size(), 1u);  // the text adds none of its own
    EXPECT_FALSE(ui.scene.find_by_scene_id("hud/task")->get_component<Toggle>()->is_on);

    const UiPicture& picture = ui.frame();
    const PictureItem* shown = picture.find_text("Ward 3");
    ASSERT_NE(shown, nullptr);
    // Scale 2 (height ratio); the title hangs 10 units below the top edge, centred.
    EXPECT_TRUE(approx_equal(shown->rect, {500, 20, 600, 80}));
    EXPECT_FLOAT_EQ(shown->font_size, 40);
    EXPECT_EQ(shown->sorting_order, 3);
    const PictureItem* open = picture.find_object(ui.scene.find_by_scene_id("hud/open")->instance_id(),
                                                  PictureItem::Kind::Image);
    ASSERT_NE(open, nullptr);
    EXPECT_FLOAT_EQ(open->fill, 0.5f);

    trace().clear();
    ui.ui.click(*ui.scene.find_by_scene_id("hud/open"));
    ui.frame();
    EXPECT_EQ(trace(), (std::vector<std::string>{"door.Take(9)"}));
}

}  // namespace
}  // namespace nw::test
