// Layout: anchors, pivots, sizes and local scale inside canvases, the canvas scaler's modes on
// screens of several sizes, world-space canvases, and the defaults of new elements.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/log.h"
#include "support/case_name.h"
#include "ui_fixture.h"

namespace nw::test {
namespace {

// Builds small canvases through UiScene and compares the rectangles that come out with numbers
// worked out by hand. ScalerCase is one row of the table that CanvasScalerPlacesText runs; the
// UiLayout tests build their own scenes. Rectangles are read in two ways: rect_of asks the UI
// system directly, while frame() draws a picture whose items carry them. On the screen a
// rectangle's y runs down from the top edge, but anchored positions have y up. A UiScene made
// without a size is 800 x 600, and the expected numbers rest on that.
struct ScalerCase {
    const char* name;
    int width, height;
    UiScaleMode mode;
    ScreenMatchMode match_mode;
    float match;
    float scale_factor;  // for ConstantPixelSize
    Rect expected;
};

class CanvasScalerPlacesText : public ::testing::TestWithParam<ScalerCase> {};

// A text 100 canvas units above the centre; its default rectangle is 160 x 30.
TEST_P(CanvasScalerPlacesText, CentredTextLandsWhereTheScaleSays) {
    const ScalerCase& c = GetParam();
    // reference_resolution is left at its default of 800 x 600, which the ScaleWithScreenSize rows
    // count on.
    UiScene ui(c.width, c.height);
    SceneObject* canvas = ui.canvas("HUD");
    auto* scaler = canvas->get_component<CanvasScaler>();
    scaler->ui_scale_mode = c.mode;
    scaler->screen_match_mode = c.match_mode;
    scaler->match_width_or_height = c.match;
    scaler->scale_factor = c.scale_factor;
    Text* text = ui.text(canvas, "title", "Ward 3", {0, 100});

    const PictureItem* shown = ui.frame().find_text("Ward 3");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(approx_equal(shown->rect, c.expected)) << shown->rect.x << ", " << shown->rect.y << ", "
                                                        << shown->rect.width << ", " << shown->rect.height;
    EXPECT_TRUE(approx_equal(*ui.ui.rect_of(*text->object().get_component<RectTransform>()), c.expected));
}

constexpr float geo = 2.0784610f;  // sqrt(1920 / 800 * 1080 / 600): match 0.5 is the geometric mean

// At 1920 x 1080 the width ratio is 2.4 and the height ratio 1.8: Expand takes the smaller, Shrink
// the larger. With Expand the text is 288 x 54 and its centre lies at y 540 - 180 = 360, so its
// top is 360 - 27 = 333. The first two rows have equal ratios, so the match value cannot matter
// there. The 115 in the match-half row is the 100 units up plus half the text's height.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScalerPlacesText,
    ::testing::Values(
        ScalerCase{"reference_800x600", 800, 600, UiScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight,
                   0, 1, {320, 185, 160, 30}},
        ScalerCase{"double_1600x1200", 1600, 1200, UiScaleMode::ScaleWithScreenSize,
                   ScreenMatchMode::MatchWidthOrHeight, 0, 1, {640, 370, 320, 60}},
        ScalerCase{"wide_1920x1080_match_half", 1920, 1080, UiScaleMode::ScaleWithScreenSize,
                   ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1,
                   {960 - 80 * geo, 540 - 115 * geo, 160 * geo, 30 * geo}},
        ScalerCase{"wide_expand_takes_height", 1920, 1080, UiScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand,
                   0, 1, {816, 333, 288, 54}},
        ScalerCase{"wide_shrink_takes_width", 1920, 1080, UiScaleMode::ScaleWithScreenSize, ScreenMatchMode::Shrink,
                   0, 1, {768, 264, 384, 72}},
        ScalerCase{"constant_pixel_size", 1280, 720, UiScaleMode::ConstantPixelSize,
                   ScreenMatchMode::MatchWidthOrHeight, 0, 1.5f, {520, 187.5f, 240, 45}}),
    CaseName());

TEST(UiLayout, StretchedAnchorsAndANestedPivotFollowTheParentRectangle) {
    UiScene ui;
    SceneObject* canvas = ui.canvas("HUD");
    // The upper-right quarter of the screen, 10 units in from each side.
    SceneObject* panel = ui.scene.create_object("panel", canvas);
    RectTransform& p = RectTransform::of(*panel);
    // The anchors span 400 x 300, and the negative size_delta takes 20 off each side length. The
    // 380 x 280 left is centred in that quarter: x is 600 - 190 = 410, y is 150 - 140 = 10.
    p.anchor_min = {0.5f, 0.5f};
    p.anchor_max = {1, 1};
    p.size_delta = {-20, -20};
    // A badge pinned by its lower-left corner 10 units inside the panel's lower-left corner.
    SceneObject* badge = ui.scene.create_object("badge", panel);
    RectTransform& b = RectTransform::of(*badge, {50, 20});
    b.anchor_min = b.anchor_max = {0, 0};
    b.pivot = {0, 0};
    b.anchored_position = {10, 10};

    EXPECT_TRUE(approx_equal(*ui.ui.rect_of(p), {410, 10, 380, 280}));
    // The panel's lower-left corner is at 410, 290 on the screen. Ten units in and up puts the
    // badge's corner at 420, 280, and its height of 20 puts its top at 260.
    EXPECT_TRUE(approx_equal(*ui.ui.rect_of(b), {420, 260, 50, 20}));
}

TEST(UiLayout, LocalScaleScalesAboutThePivotAndAZeroZChangesNothing) {
    UiScene ui;
    SceneObject* canvas = ui.canvas("HUD");
    int presses = 0;
    Button* icon = ui.button(canvas, "use_icon", {}, {100, 100}, &presses);
    // Growing about the centre takes the button from 350..450 to 325..475 across and from 250..350
    // to 225..375 down. The zero on z must not hide it, as a zero on x does in the next test.
    icon->transform().set_local_scale({1.5f, 1.5f, 0});

    const PictureItem* shown = ui.frame().find_object(icon->object().instance_id(), PictureItem::Kind::Image);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(approx_equal(shown->rect, {325, 225, 150, 150}));
    EXPECT_EQ(ui.ui.raycast({400, 300}), &icon->object());
    ui.ui.tap({330, 230});  // inside only because of the scale
    ui.frame();
    EXPECT_EQ(presses, 1);
}

TEST(UiLayout, AZeroScaleAxisHidesTheElementAndLetsTapsThrough) {
    UiScene ui;
    SceneObject* canvas = ui.canvas("HUD");
    int below = 0, flat = 0;
    ui.button(canvas, "below", {}, {300, 300}, &below);
    Button* squashed = ui.button(canvas, "squashed", {}, {100, 100}, &flat);
    // This button is the later sibling at the same centre, so at full width it would be the one to
    // take the tap at 400, 300.
    squashed->transform().set_local_scale({0, 1, 1});

    const UiPicture& picture = ui.frame();
    EXPECT_EQ(picture.find_object(squashed->object().instance_id(), PictureItem::Kind::Image), nullptr);
    ui.ui.tap({400, 300});
    ui.frame();
    EXPECT_EQ(flat, 0);
    EXPECT_EQ(below, 1);
}

TEST(UiLayout, NewElementsGetTheDefaultSizesAndTextDefaults) {
    UiScene ui;
    SceneObject* canvas = ui.canvas("HUD");
    Text* text = ui.text(canvas, "label", "x");
    SceneObject* picture = ui.scene.create_object("picture", canvas);
    picture->add_component<Image>();

    EXPECT_EQ(text->object().get_component<RectTransform>()->size_delta, (Vec2{160, 30}));
    EXPECT_EQ(text->font_size, 14);
    EXPECT_EQ(picture->get_component<RectTransform>()->size_delta, (Vec2{100, 100}));
    EXPECT_EQ(canvas->get_component<CanvasScaler>()->reference_resolution, (Vec2{800, 600}));
}

TEST(UiLayout, WorldSpaceCanvasIsListedWithItsPlacementAndItsItemsInItsPlane) {
    UiScene ui;
    SceneObject* note = ui.scene.create_object("note");
    note->add_component<Canvas>()->render_mode = CanvasRenderMode::WorldSpace;
    // The canvas rectangle is centred on its pivot, so 200 x 100 starts at -100, -50.
    note->get_component<RectTransform>()->size_delta = {200, 100};
    note->transform().set_position({3, 1.5f, 7});
    note->transform().set_local_scale({0.01f, 0.01f, 0.01f});
    ui.text(note, "pin", "1 2 3  _", {0, 20});

    const UiPicture& picture = ui.frame();
    ASSERT_EQ(picture.world_canvases.size(), 1u);
    const PictureWorldCanvas& c = picture.world_canvases[0];
    EXPECT_TRUE(approx_equal(c.position, {3, 1.5f, 7}));
    EXPECT_TRUE(approx_equal(c.scale, {0.01f, 0.01f, 0.01f}));
    EXPECT_TRUE(approx_equal(c.rect, {-100, -50, 200, 100}));
    EXPECT_EQ(picture.find_text("1 2 3  _"), nullptr);  // not on the screen
    // The text is still in the item list, marked by world_canvas as an index into world_canvases.
    // Its rectangle is in canvas units, before the 0.01 scale: the centre is 20 up, so the lower
    // edge is 20 - 15 = 5.
    ASSERT_EQ(picture.items.size(), 1u);
    EXPECT_EQ(picture.items[0].world_canvas, 0);
    EXPECT_TRUE(approx_equal(picture.items[0].rect, {-80, 5, 160, 30}));  // y up, lower-left corner
}

TEST(UiLayout, BadScalerValuesGiveOneErrorLineAndAUsableScale) {
    CaptureSink capture;
    UiScene ui;
    SceneObject* canvas = ui.canvas("HUD");
    canvas->get_component<CanvasScaler>()->reference_resolution = {0, 600};
    ui.text(canvas, "label", "still here");

    // Two frames run, so an error logged in every frame would be counted twice.
    ui.frame();
    const PictureItem* shown = ui.frame().find_text("still here");
    ASSERT_NE(shown, nullptr);
    // This is the rectangle at scale 1: 400 - 80 = 320 and 300 - 15 = 285.
    EXPECT_TRUE(approx_equal(shown->rect, {320, 285, 160, 30}));
    EXPECT_EQ(capture.count(LogLevel::Error, "reference_resolution"), 1);
}

}  // namespace
}  // namespace nw::test
