// Presses: clicks by name and taps by screen point, dispatched at the frame's start; what a
// player cannot press; which element a tap reaches; toggles and sliders; the selection; the
// scripted timeline's click and tap events.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/core/log.h"
#include "platform/timeline/timeline.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "support/case_name.h"
#include "support/probe.h"
#include "ui_fixture.h"

namespace nw::test {
namespace {

// A click takes two steps: click() puts it in a queue, and the next frame dispatches it before
// making its picture. The listener and the binding to the door's Probe both run from the same
// list.
TEST(UiPress, AClickInvokesTheButtonsListAtTheNextFrameStart) {
    // The trace is shared between tests, so entries from earlier ones must go first.
    trace().clear();
    UiScene ui;
    SceneObject* canvas = ui.canvas("HUD");
    int presses = 0;
    Button* ok = ui.button(canvas, "ok", {}, {120, 40}, &presses);
    SceneObject* target = ui.scene.create_object("door");
    target->add_component<Probe>();
    ASSERT_TRUE(ok->OnClick.add_binding(*target->get_component<Probe>(), "Take", ArgValue{4}));
    ui.frame();
    // Cleared again after the first frame, so that the comparison below sees just what the click
    // caused.
    trace().clear();

    ui.ui.click(ok->object());
    EXPECT_EQ(presses, 0);  // queued, not yet dispatched
    const UiPicture& picture = ui.frame();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(trace(), (std::vector<std::string>{"door.Take(4)"}));
    // A press also selects the button, and the picture of the same frame already says so.
    EXPECT_EQ(picture.selected, ok->object().instance_id());
    // Pressed in that frame's picture: the pressed colour tints the button's image.
    EXPECT_EQ(picture.find_object(ok->object().instance_id(), PictureItem::Kind::Image)->color, ok->pressed_color);
    // One frame later, with no new click, the tint has gone from pressed to highlighted.
    EXPECT_EQ(ui.frame().find_object(ok->object().instance_id(), PictureItem::Kind::Image)->color,
              ok->highlighted_color);
}

struct Unpressable {
    const char* name;
    // Changes a finished button in one way that should stop it from being pressed.
    std::function<void(Button&)> spoil;
};

class UnpressableButton : public ::testing::TestWithParam<Unpressable> {};

// Sends the same button a click by object and a tap by point in one frame. Both must be dropped
// without a press, a selection or an error line, because a blocked button is a normal state.
TEST_P(UnpressableButton, NeitherAClickNorATapReachesIt) {
    CaptureSink capture;
    UiScene ui;
    SceneObject* canvas = ui.canvas("HUD");
    int presses = 0;
    Button* ok = ui.button(canvas, "ok", {}, {120, 40}, &presses);
    GetParam().spoil(*ok);

    ui.ui.click(ok->object());
    // The screen's centre, which is also the centre of the button, so the tap would hit it if it
    // could be pressed.
    ui.ui.tap({400, 300});
    ui.frame();
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(ui.ui.selected(), nullptr);
    EXPECT_EQ(capture.count(LogLevel::Error), 0);
}

// In the last case the button itself stays active and enabled; the disabled canvas above it is
// what blocks the press.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnpressableButton,
    ::testing::Values(Unpressable{"not_interactable", [](Button& button) { button.interactable = false; }},
                      Unpressable{"disabled", [](Button& button) { button.set_enabled(false); }},
                      Unpressable{"inactive", [](Button& button) { button.object().set_active(false); }},
                      Unpressable{"canvas_disabled",
                                  [](Button& button) { button.object().parent()->get_component<Canvas>()->set_enabled(false); }}),
    CaseName());

// The tint is multiplied into the colour that goes into the picture and is not written back to the
// Image, so tints cannot pile up from frame to frame.
TEST(UiPress, ANonInteractableButtonShowsItsDisabledColour) {
    UiScene ui;
    int presses = 0;
    Button* ok = ui.button(ui.canvas("HUD"), "ok", {}, {120, 40}, &presses);
    ok->object().get_component<Image>()->color = {1, 0, 0, 1};
    ok->interactable = false;
    const PictureItem* shown = ui.frame().find_object(ok->object().instance_id(), PictureItem::Kind::Image);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->color, (Color{0.78f, 0, 0, 0.5f}));  // red times the disabled tint
    EXPECT_EQ(ok->object().get_component<Image>()->color, (Color{1, 0, 0, 1}));  // its own colour stays
}

// Two canvases and a panel: "front" (canvas order 5, made first) overlaps "back" (order 0);
// inside the back canvas "top" is drawn after "back" and overlaps it; a panel without a button
// covers the right edge and swallows taps; a label on the left lets them through.
struct TapCase {
    const char* name;
    // In screen pixels from the top left, y down, while the elements below are placed in canvas
    // units from the centre, y up.
    Vec2 point;
    const char* pressed;  // nullptr: none
};

class TapReaches : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapReaches, TheTopmostElementUnderThePoint) {
    UiScene ui;
    SceneObject* front_canvas = ui.canvas("front canvas", 5);
    SceneObject* back_canvas = ui.canvas("back canvas", 0);
    // Map entries stay where they are when others are added, so the pointers handed to the buttons
    // remain valid. Looking up a new name starts its count at 0.
    std::map<std::string, int> presses;
    // Covers x 100 to 700 and y 100 to 500 on the screen, under the elements that follow.
    ui.button(back_canvas, "back", {}, {600, 400}, &presses["back"]);
    // Covers x 550 to 650 and y 250 to 350, so (600, 300) lies in both this button and "back".
    ui.button(back_canvas, "top", {200, 0}, {100, 100}, &presses["top"]);
    // 100 units up from the centre is screen y 200, so this covers x 350 to 450 and y 150 to 250.
    ui.button(front_canvas, "front", {0, 100}, {100, 100}, &presses["front"]);
    // Covers x 660 to 700, inside the right edge of "back". It has an image but nothing to press,
    // so a tap at (675, 300) stops here and presses no button.
    SceneObject* panel = ui.element(back_canvas, "panel", {280, 0}, {40, 400});
    panel->add_component<Image>();
    Text* label = ui.text(back_canvas, "label", "Pause", {-250, 0});
    // Without this the text would be the topmost element at (150, 300); with it the tap goes on to
    // "back".
    label->raycast_target = false;

    ui.ui.tap(GetParam().point);
    ui.frame();
    // Checks the buttons that should stay untouched as well. The null test comes first, because a
    // string must not be compared with a null pointer.
    for (const auto& [name, count] : presses)
        EXPECT_EQ(count, GetParam().pressed && name == GetParam().pressed ? 1 : 0) << name;
}

INSTANTIATE_TEST_SUITE_P(Points, TapReaches,
                         ::testing::Values(TapCase{"higher_sorting_order_wins", {400, 200}, "front"},
                                           TapCase{"later_sibling_is_on_top", {600, 300}, "top"},
                                           TapCase{"only_the_back", {150, 450}, "back"},
                                           TapCase{"panel_swallows", {675, 300}, nullptr},
                                           TapCase{"label_lets_through", {150, 300}, "back"},
                                           TapCase{"outside_everything", {20, 20}, nullptr}),
                         CaseName());

// The caption lies over the button's centre and still takes taps, so the tap meets the text first
// and the press goes up to the button that holds it. It counts once, not once for each element.
TEST(UiPress, ATapOnAButtonsChildTextPressesTheButton) {
    UiScene ui;
    int presses = 0;
    Button* ok = ui.button(ui.canvas("HUD"), "ok", {}, {200, 60}, &presses);
    ui.text(&ok->object(), "caption", "OK");
    ui.ui.tap({400, 300});
    ui.frame();
    EXPECT_EQ(presses, 1);
}

TEST(UiPress, TogglePressFlipsItAndFiresItsListAndHidesItsCheckMarkWhenOff) {
    UiScene ui;
    SceneObject* canvas = ui.canvas("HUD");
    SceneObject* box = ui.element(canvas, "task", {}, {40, 40});
    box->add_component<Image>();
    SceneObject* mark = ui.element(box, "check", {}, {30, 30});
    Image* check = mark->add_component<Image>();
    auto* toggle = box->add_component<Toggle>();
    // Ties the check mark to the toggle; its image is in the picture only while the toggle is on.
    toggle->graphic = Ref<Image>(check);
    std::vector<bool> seen;
    // Reads the value from inside the listener, which shows that is_on has changed before the list
    // is called.
    toggle->OnValueChanged.add_listener([&] { seen.push_back(toggle->is_on); });

    // The toggle starts on, so the mark is visible before the click.
    EXPECT_NE(ui.frame().find_object(mark->instance_id(), PictureItem::Kind::Image), nullptr);
    ui.ui.click(*box);
    EXPECT_EQ(ui.frame().find_object(mark->instance_id(), PictureItem::Kind::Image), nullptr);
    toggle->set_is_on(false);  // no change, no call
    // Finds the setter by name and argument kind and calls it through the type's description. It
    // must behave like a direct change and call the listener too.
    const OpInfo* is_on = type_of<Toggle>().find_op("isOn", ArgKind::Bool);
    ASSERT_NE(is_on, nullptr);
    EXPECT_TRUE(is_on->bindable);
    is_on->call(*toggle, ArgValue{true});
    // False comes from the click and true from the call by name; setting false a second time added
    // nothing.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

struct SliderCase {
    const char* name;
    float min, max;
    bool whole;
    // The value passed to set_value; `expected` is what the slider holds after clamping and
    // rounding.
    float set;
    float expected;
};

class SliderValue : public ::testing::TestWithParam<SliderCase> {};

TEST_P(SliderValue, IsClampedAndRounded) {
    UiScene ui;
    SceneObject* o = ui.element(ui.canvas("HUD"), "volume", {}, {200, 20});
    auto* slider = o->add_component<Slider>();
    slider->min_value = GetParam().min;
    slider->max_value = GetParam().max;
    slider->whole_numbers = GetParam().whole;
    int changes = 0;
    slider->OnValueChanged.add_listener([&] { ++changes; });
    slider->set_value(GetParam().set);
    EXPECT_FLOAT_EQ(slider->value, GetParam().expected);
    // The slider starts at 0, so a result of 0 is no change and must not call the listener. A set
    // of 0.4 with whole numbers rounds to 0 and stays silent.
    EXPECT_EQ(changes, GetParam().expected != 0 ? 1 : 0);
    slider->set_value(GetParam().set);  // the same again: no change
    EXPECT_EQ(changes, GetParam().expected != 0 ? 1 : 0);
}

// Traced: -9 in the range -2 to 5 becomes -2, 6.6 rounds to 7, and 12.4 ends at the upper limit of
// 10.
INSTANTIATE_TEST_SUITE_P(Values, SliderValue,
                         ::testing::Values(SliderCase{"inside", 0, 1, false, 0.25f, 0.25f},
                                           SliderCase{"above", 0, 1, false, 3, 1},
                                           SliderCase{"below", -2, 5, false, -9, -2},
                                           SliderCase{"whole_rounds", 0, 10, true, 6.6f, 7},
                                           SliderCase{"whole_clamps", 0, 10, true, 12.4f, 10},
                                           SliderCase{"whole_rounds_down_to_zero", 0, 10, true, 0.4f, 0}),
                         CaseName());

TEST(UiPress, ATapSetsASliderFromWhereItLandsAndMovesItsFill) {
    UiScene ui;
    // Centred on the screen, the slider covers x 300 to 500 and y 290 to 310.
    SceneObject* o = ui.element(ui.canvas("HUD"), "volume", {}, {200, 20});
    o->add_component<Image>();
    SceneObject* fill = ui.element(o, "fill", {}, {0, 0});
    RectTransform& fill_rect = *fill->get_component<RectTransform>();
    // Anchors from corner to corner with a size of zero stretch the fill over its whole parent,
    // until the slider sets how much of it shows.
    fill_rect.anchor_min = {0, 0};
    fill_rect.anchor_max = {1, 1};
    fill->add_component<Image>();
    auto* slider = o->add_component<Slider>();
    slider->max_value = 10;
    slider->whole_numbers = true;
    slider->fill_rect = Ref<RectTransform>(&fill_rect);

    ui.ui.tap({300 + 200 * 0.34f, 300});  // a third of the way along: 3.4 rounds to 3
    // The frame handles the tap before it makes its picture, so the value and the fill are both up
    // to date here.
    const PictureItem* shown = ui.frame().find_object(fill->instance_id(), PictureItem::Kind::Image);
    EXPECT_FLOAT_EQ(slider->value, 3);
    ASSERT_NE(shown, nullptr);
    // A value of 3 out of 10 fills 0.3 of the slider's 200 units, which is 60, measured from its
    // left edge at 300.
    EXPECT_TRUE(approx_equal(shown->rect, {300, 290, 60, 20}));
}

TEST(UiPress, SelectionIsReadableSettableAndEmptyIsValid) {
    UiScene ui;
    int presses = 0;
    Button* ok = ui.button(ui.canvas("HUD"), "ok", {}, {120, 40}, &presses);
    EXPECT_EQ(ui.ui.selected(), nullptr);
    // Selecting from code takes effect at once; unlike a click it does not wait for a frame.
    ok->Select();
    EXPECT_EQ(ui.ui.selected(), &ok->object());
    EXPECT_EQ(ui.frame().selected, ok->object().instance_id());
    ui.ui.clear_selection();
    // The picture holds the selected object's instance id, and 0 stands for no selection.
    EXPECT_EQ(ui.frame().selected, 0);
    ui.ui.set_selected(&ok->object());
    ui.scene.destroy(ok->object());
    EXPECT_EQ(ui.ui.selected(), nullptr);  // a destroyed element reads as none
    ui.ui.tap({10, 10});                   // and a tap on nothing keeps it that way
    ui.frame();
    EXPECT_EQ(ui.ui.selected(), nullptr);
}

// Frame 2 clicks an object by its scene id, frame 3 taps one button and clicks another by name,
// and frame 4 names an object that does not exist.
TEST(UiPress, TimelineClicksAndTapsArriveInTheirFrames) {
    CaptureSink capture;
    UiScene ui;
    SceneObject* canvas = ui.canvas("HUD");
    int ok_presses = 0, corner_presses = 0;
    Button* ok = ui.button(canvas, "ok", {}, {120, 40}, &ok_presses);
    ok->object().set_scene_id("pad_1/confirm");
    // Its centre is at screen (50, 50), well away from the tap at (400, 300), so its one press can
    // only come from the click by name.
    ui.button(canvas, "Corner", {-350, 250}, {100, 100}, &corner_presses);
    std::vector<long long> frames;
    // Records the engine's frame number at the moment of the press, which shows when it was
    // dispatched and not only that it was.
    ok->OnClick.add_listener([&] { frames.push_back(ui.engine.clock().frame_count()); });
    auto timeline = Timeline::parse(R"({ "events": [
        { "frame": 2, "click": "pad_1/confirm" },
        { "frame": 3, "tap": [400, 300] },
        { "frame": 3, "click": "Corner" },
        { "frame": 4, "click": "nobody" },
        { "frame": 4, "tap": [1] } ] })",
                                    "ui.json");
    ASSERT_TRUE(timeline);
    // A malformed tap is reported while parsing and left out; the four events before it still
    // load.
    EXPECT_EQ(capture.count(LogLevel::Error, "ui.json: /events/4/tap: must be a screen point [x, y]"), 1);
    ui.engine.set_timeline(&*timeline);
    // Plays frames 1 to 4, which takes in the last event.
    for (int i = 0; i < 4; ++i) ui.frame();
    // The click by scene id arrives in frame 2 and the tap in frame 3, the frames written in the
    // JSON, with no delay of a frame from queueing.
    EXPECT_EQ(frames, (std::vector<long long>{2, 3}));
    EXPECT_EQ(corner_presses, 1);
    // Whether a name exists is known only when its event comes due, so this error is logged while
    // playing, not while parsing.
    EXPECT_EQ(capture.count(LogLevel::Error, "no object 'nobody'"), 1);
}

}  // namespace
}  // namespace nw::test
