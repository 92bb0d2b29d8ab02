// The frame's picture: what is hidden, when a change shows, drawing order, image fills and
// sprites, GUI boxes, and the picture in snapshots.

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/asset_library.h"
#include "platform/core/log.h"
#include "platform/scenes/snapshot.h"
#include "platform/ui/gui.h"
#include "support/case_name.h"
#include "ui_fixture.h"

namespace nw::test {
namespace {

// Runs frames over small scenes and checks the picture each one leaves: its items, their order and
// their fields. A Hiding row puts one text out of sight; Messenger, ErrorBox and NoticeBox are
// components that add to the screen from their own hooks. PictureScene holds one scene that is
// altered step by step, and the picture kept from frame to frame is compared with the one a new
// UiSystem draws. frame() hands back a reference to a picture that the next frame refills, so
// tests read it before they run another.
struct Hiding {
    const char* name;
    std::function<void(Text&)> hide;  // empty: the control case, shown
};

class TextOnScreen : public ::testing::TestWithParam<Hiding> {};

TEST_P(TextOnScreen, IsLeftOutWhenHidden) {
    UiScene ui;
    SceneObject* canvas = ui.canvas("HUD");
    // The panel between canvas and text lets a case switch off the parent alone; the canvas is
    // then two parents up.
    SceneObject* panel = ui.element(canvas, "panel", {}, {400, 300});
    Text* text = ui.text(panel, "message", "Locked");
    if (GetParam().hide) GetParam().hide(*text);
    const bool shown = ui.frame().find_object(text->object().instance_id(), PictureItem::Kind::Text) != nullptr;
    // An empty std::function tests false, so the control case expects the text to be shown and the
    // other cases expect it to be missing.
    EXPECT_EQ(shown, !GetParam().hide);
}

// The sizes are set against the default font size of 14: a rectangle 10 high has no room for one
// line, and one of width 0 has no area. The markup case has characters in the string but none left
// to draw once the tags are taken out.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextOnScreen,
    ::testing::Values(Hiding{"shown", {}}, Hiding{"disabled", [](Text& text) { text.set_enabled(false); }},
                      Hiding{"inactive", [](Text& text) { text.object().set_active(false); }},
                      Hiding{"inactive_parent", [](Text& text) { text.object().parent()->set_active(false); }},
                      Hiding{"empty", [](Text& text) { text.text.clear(); }},
                      Hiding{"only_markup", [](Text& text) { text.text = "<b></b>"; }},
                      Hiding{"transparent", [](Text& text) { text.color.a = 0; }},
                      Hiding{"zero_size", [](Text& text) { text.object().get_component<RectTransform>()->size_delta = {0, 30}; }},
                      Hiding{"too_short_for_a_line",
                             [](Text& text) { text.object().get_component<RectTransform>()->size_delta = {160, 10}; }},
                      Hiding{"canvas_disabled",
                             [](Text& text) { text.object().parent()->parent()->get_component<Canvas>()->set_enabled(false); }}),
    CaseName());

// Builds a message the way the HUD does: a new canvas and a disabled text, enabled by a
// routine at the end of the frame.
struct Messenger : Component {
    NW_COMPONENT(Messenger)
    Ref<Text> shown;
    void on_frame() override {
        // The ref doubles as the "already built" mark; without this check each frame would add
        // another canvas.
        if (shown) return;
        SceneObject* root = scene().create_object("message canvas");
        root->add_component<Canvas>()->sorting_order = 100;
        SceneObject* child = scene().create_object("message", root);
        Text* text = child->add_component<Text>();
        text->text = "The door is locked";
        text->set_enabled(false);
        shown = Ref<Text>(text);
        start_routine(enable_later(shown));
    }
    // Static, with the ref passed by value: the routine's own copy lives on after on_frame
    // returns, and no pointer to the Messenger is held across the wait.
    static Routine enable_later(Ref<Text> text) {
        co_await end_of_frame();
        // The ref is looked up again after the wait, in case it no longer leads to a text.
        if (Text* t = text.get()) t->set_enabled(true);
    }
};
void Messenger::describe(Describe<Messenger>&) {}

TEST(UiPicture, ATextEnabledAtTheEndOfAFrameShowsInTheNextFramesPicture) {
    UiScene ui;
    ui.scene.create_object("messenger")->add_component<Messenger>();
    // The routine runs after this frame's picture is drawn, so the text is already enabled when
    // frame() returns and yet is not in the picture. Only another frame brings it in.
    const UiPicture& first = ui.frame();
    EXPECT_EQ(first.frame, 1);
    EXPECT_EQ(first.find_text("The door is locked"), nullptr);
    EXPECT_TRUE(ui.scene.find("messenger")->get_component<Messenger>()->shown->enabled());  // enabled by now
    EXPECT_EQ(ui.ui.picture().find_text("The door is locked"), nullptr);  // the query keeps the last picture
    EXPECT_NE(ui.frame().find_text("The door is locked"), nullptr);
}

TEST(UiPicture, ItemsComeInCanvasSortingOrderThenHierarchyOrder) {
    UiScene ui;
    // The canvas with the highest order is made first, so creation order alone would give the
    // wrong result. The other two share order 0 and fall back on the hierarchy, where a panel's
    // own image comes before its children and the children before the panel's next sibling.
    SceneObject* over = ui.canvas("over", 1);
    SceneObject* first = ui.canvas("first", 0);
    SceneObject* second = ui.canvas("second", 0);
    ui.text(over, "o", "over");
    SceneObject* panel = ui.element(first, "panel", {}, {300, 200});
    panel->add_component<Image>();
    ui.text(panel, "a", "inside the panel");
    ui.text(first, "b", "after the panel");
    ui.text(second, "c", "second canvas");

    std::vector<std::string> order;
    for (const PictureItem& item : ui.frame().items)
        order.push_back(item.kind == PictureItem::Kind::Image ? "image" : item.text);
    EXPECT_EQ(order, (std::vector<std::string>{"image", "inside the panel", "after the panel", "second canvas", "over"}));
}

TEST(UiPicture, ImagesCarryTheirFillTintAndSprite) {
    CaptureSink capture;
    UiScene ui;
    SceneObject* canvas = ui.canvas("HUD");
    auto blood = std::make_unique<Sprite>();
    blood->color = {1, 0, 0, 1};
    // The library takes ownership of the sprite here; from now on the test uses the pointer that
    // add returns.
    Sprite* flat = ui.engine.assets().add<Sprite>("blood", std::move(blood));
    auto hand = std::make_unique<Sprite>();
    hand->file = "/content/use_hand.png";
    Sprite* textured = ui.engine.assets().add<Sprite>("use_hand", std::move(hand));

    Image* bar = ui.element(canvas, "bar", {}, {200, 20})->add_component<Image>();
    bar->image_type = ImageType::Filled;
    bar->set_fill_amount(0.4f);
    Image* splash = ui.element(canvas, "splash", {}, {800, 600})->add_component<Image>();
    splash->sprite = AssetRef<Sprite>(flat);
    // The drawn colour is the sprite's colour times this tint: red 1, 0, 0, 1 by 1, 1, 1, 0.5
    // gives 1, 0, 0, 0.5. This sprite has no file, so its item names the sprite but has an empty
    // texture.
    splash->color = {1, 1, 1, 0.5f};
    splash->set_fill_amount(0.1f);  // Simple: drawn whole
    Image* icon = ui.element(canvas, "icon", {}, {64, 64})->add_component<Image>();
    icon->sprite = AssetRef<Sprite>(textured);
    Image* gone = ui.element(canvas, "gone", {}, {64, 64})->add_component<Image>();
    gone->color.a = 0;

    const UiPicture& picture = ui.frame();
    const PictureItem* b = picture.find_object(bar->object().instance_id(), PictureItem::Kind::Image);
    const PictureItem* s = picture.find_object(splash->object().instance_id(), PictureItem::Kind::Image);
    const PictureItem* i = picture.find_object(icon->object().instance_id(), PictureItem::Kind::Image);
    // Stops the test here if an item is missing, since the lines below dereference all three.
    ASSERT_TRUE(b && s && i);
    EXPECT_FLOAT_EQ(b->fill, 0.4f);
    EXPECT_FLOAT_EQ(s->fill, 1);
    EXPECT_EQ(s->color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(s->sprite, "blood");
    EXPECT_EQ(s->texture, "");
    EXPECT_EQ(i->texture, "/content/use_hand.png");
    EXPECT_EQ(picture.find_object(gone->object().instance_id(), PictureItem::Kind::Image), nullptr);

    // The setter clamps, so 3 becomes 1. Not-a-number has no place in the range: it logs an error
    // and the amount is still 1 afterwards.
    bar->set_fill_amount(3);
    EXPECT_FLOAT_EQ(bar->fill_amount, 1);
    bar->set_fill_amount(std::nanf(""));
    EXPECT_FLOAT_EQ(bar->fill_amount, 1);
    EXPECT_EQ(capture.count(LogLevel::Error, "fill amount is not a number"), 1);
}

// Draws an error box in every GUI pass, as the ads facade does.
struct ErrorBox : Component {
    NW_COMPONENT(ErrorBox)
    void on_gui_pass() override {
        // The screen size is read in each pass. The box is centred across but not down: on 1280 x
        // 720 it starts at 640 - 200 = 440 and 360 - 200 = 160 and ends at 310, above the middle.
        // The line break in the text gives the two lines the test expects.
        const float w = static_cast<float>(engine().screen_width()), h = static_cast<float>(engine().screen_height());
        GuiStyle style;
        style.font_size = 40;
        style.alignment = TextAlignment::MiddleCenter;
        gui::box({w / 2 - 200, h / 2 - 200, 400, 150}, "Video Not Available!\n Try again later", style);
    }
};
void ErrorBox::describe(Describe<ErrorBox>&) {}

TEST(UiPicture, GuiBoxesDrawAboveTheCanvasesOnlyInTheFramesThatAskForThem) {
    CaptureSink capture;
    UiScene ui(1280, 720);
    // Even a canvas with a high sorting order must stay below the box, which is why the box is
    // looked for at the back of the list.
    ui.text(ui.canvas("HUD", 100), "hud", "HUD");
    ErrorBox* box = ui.scene.create_object("ads")->add_component<ErrorBox>();

    const UiPicture& picture = ui.frame();
    ASSERT_EQ(picture.items.size(), 2u);
    const PictureItem& b = picture.items.back();
    EXPECT_EQ(b.kind, PictureItem::Kind::Box);
    EXPECT_TRUE(approx_equal(b.rect, {440, 160, 400, 150}));
    ASSERT_EQ(b.lines.size(), 2u);
    EXPECT_EQ(b.lines[0].text, "Video Not Available!");
    EXPECT_FLOAT_EQ(b.font_size, 40);
    // Centred: the two lines' middle is the box's middle.
    EXPECT_NEAR((b.lines[0].rect.top() + b.lines[1].rect.bottom()) / 2, b.rect.center().y, 0.01f);
    EXPECT_NEAR(b.lines[0].rect.center().x, b.rect.center().x, 0.01f);

    // A disabled component gets no GUI pass, and a box lasts for one frame only, so nothing has to
    // remove it.
    box->set_enabled(false);
    EXPECT_EQ(ui.frame().of_kind(PictureItem::Kind::Box).size(), 0u);
    gui::box({0, 0, 10, 10}, "outside");
    EXPECT_EQ(capture.count(LogLevel::Error, "outside the GUI pass"), 1);
}

// A box with its text in every GUI pass while the text is not empty.
struct NoticeBox : Component {
    NW_COMPONENT(NoticeBox)
    std::string text;
    void on_gui_pass() override {
        GuiStyle style;
        style.word_wrap = true;
        style.text_color = {1, 0, 0, 1};
        // Clearing the text takes the box off the screen while the component stays enabled; the
        // picture steps below use this to free and refill the last item.
        if (!text.empty()) gui::box({10, 10, 120, 200}, text, style);
    }
};
void NoticeBox::describe(Describe<NoticeBox>&) {}

// Text for failure messages only. The rectangle, the colours and the sorting order are not
// printed, so two items can print alike and still differ.
std::string describe_item(const PictureItem& i) {
    std::string lines;
    for (const PictureLine& l : i.lines) lines += "[" + l.text + "]";
    return "kind " + std::to_string(static_cast<int>(i.kind)) + " object " + std::to_string(i.object) + " canvas " +
           std::to_string(i.world_canvas) + " text '" + i.text + "' sprite '" + i.sprite + "' texture '" + i.texture +
           "' font '" + i.font_file + "' size " + std::to_string(i.font_size) + " fill " + std::to_string(i.fill) +
           " lines " + lines;
}

// The pointers lead to components owned by the scene inside ui, so they are good for as long as
// this object lives. ui is declared first because the constructor body builds everything through
// it.
struct PictureScene {
    UiScene ui;
    Text* story = nullptr;  // wraps to several lines
    Image* icon = nullptr;  // with a sprite from an image file
    Text* label = nullptr;
    Text* sign = nullptr;   // on a world-space canvas
    Text* late = nullptr;   // enabled later
    NoticeBox* notice = nullptr;
    SceneObject* hud = nullptr;
    std::string long_story = "The ward is dark and the lift is out of order since the storm came";

    // The order of creation fixes the order of the items: story, icon, label, late, then the sign
    // on its world canvas, and the notice's box last. The kinds listed in the steps depend on it.
    PictureScene() {
        auto hand = std::make_unique<Sprite>();
        hand->file = "/content/use_hand.png";
        Sprite* textured = ui.engine.assets().add<Sprite>("use_hand", std::move(hand));
        hud = ui.canvas("HUD");
        story = ui.text(hud, "story", long_story);
        // The default height of 30 would not leave room for the several lines that the long story
        // wraps to.
        story->object().get_component<RectTransform>()->size_delta = {160, 200};
        icon = ui.element(hud, "icon", {0, -100}, {64, 64})->add_component<Image>();
        icon->sprite = AssetRef<Sprite>(textured);
        label = ui.text(hud, "label", "Floor 2", {0, 200});
        late = ui.text(hud, "late", "Run", {0, -200});
        late->set_enabled(false);
        SceneObject* board = ui.element(nullptr, "board", {}, {4, 2});
        board->add_component<Canvas>()->render_mode = CanvasRenderMode::WorldSpace;
        sign = ui.text(board, "sign", "EXIT");
        sign->font_size = 1;
        notice = ui.scene.create_object("notice")->add_component<NoticeBox>();
        notice->text = "Press the red button twice to call the lift";
    }

    // What a system that never drew before builds for the scene as it is now.
    UiPicture fresh_picture() {
        // The passes go in the order late_frame, GUI, draw. The notice's hook is called by hand
        // because only this function drives the new system. The result is returned by value, since
        // the system that owns the picture ends with the function.
        UiSystem fresh(ui.engine);
        fresh.late_frame(ui.scene);
        notice->on_gui_pass();
        fresh.draw(ui.scene);
        return fresh.picture();
    }
};

// A step changes what the steps before it left behind, so their order matters and a new one
// belongs where its starting state fits.
struct PictureStep {
    const char* name;
    std::function<void(PictureScene&)> change;
    std::vector<PictureItem::Kind> kinds;  // what the frame draws, in order
};

// Each frame's picture is refilled from the last one's items; whatever the items were before,
// the picture equals the one drawn from scratch.
TEST(UiPicture, AFrameDrawsTheSamePictureAsAFreshSystem) {
    using K = PictureItem::Kind;
    // The names tell which leftover a step could expose. With the story off, the icon's image
    // moves into item 0, which held the story's wrapped lines; in the next step the story's text
    // returns to that item and must not keep the sprite or texture.
    const std::vector<PictureStep> steps = {
        {"first", [](PictureScene&) {}, {K::Text, K::Image, K::Text, K::Text, K::Box}},
        {"a_text_shrinks_to_one_line", [](PictureScene& p) { p.story->text = "Dark"; },
         {K::Text, K::Image, K::Text, K::Text, K::Box}},
        {"an_image_takes_a_texts_item", [](PictureScene& p) { p.story->set_enabled(false); },
         {K::Image, K::Text, K::Text, K::Box}},
        {"a_text_takes_an_images_item",
         [](PictureScene& p) {
             p.story->set_enabled(true);
             p.story->text = p.long_story;
             p.icon->set_enabled(false);
         },
         {K::Text, K::Text, K::Text, K::Box}},
        {"the_sprite_goes", [](PictureScene& p) {
             p.icon->set_enabled(true);
             // The icon comes back without its sprite, so its item must have empty sprite and
             // texture names, whatever was drawn there earlier.
             p.icon->sprite = {};
         },
         {K::Text, K::Image, K::Text, K::Text, K::Box}},
        {"a_screen_text_takes_a_world_texts_item",
         [](PictureScene& p) {
             // Clearing the notice and hiding the sign leaves four items. The late text takes item
             // 3, which was the sign's, so its world_canvas must no longer point at the board.
             p.notice->text.clear();
             p.late->set_enabled(true);
             p.sign->object().set_active(false);
         },
         {K::Text, K::Image, K::Text, K::Text}},
        {"a_world_text_takes_a_boxs_item",
         [](PictureScene& p) {
             p.label->text = "<b>Floor</b> 3";
             p.label->alignment = TextAlignment::MiddleRight;
             // The sign now lands in item 4, which last held the notice's box two steps earlier;
             // the picture in between had only four items.
             p.sign->object().set_active(true);
         },
         {K::Text, K::Image, K::Text, K::Text, K::Text}},
        {"everything_goes",
         [](PictureScene& p) {
             // The notice is already empty since an earlier step, so switching off the canvas and
             // the sign leaves no items at all.
             p.hud->get_component<Canvas>()->set_enabled(false);
             p.sign->object().set_active(false);
         },
         {}},
        {"everything_comes_back",
         [](PictureScene& p) {
             // The late text is still enabled and the label keeps its markup, so six items come
             // back, one more than in the first step.
             p.hud->get_component<Canvas>()->set_enabled(true);
             p.sign->object().set_active(true);
             p.notice->text = "Lift called";
         },
         {K::Text, K::Image, K::Text, K::Text, K::Text, K::Box}},
    };
    PictureScene p;
    for (const PictureStep& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(p);
        const UiPicture& kept = p.ui.frame();
        // The kept picture is drawn first and the fresh one right after, with no change to the
        // scene between them, so a difference can only come from how the items were filled.
        const UiPicture fresh = p.fresh_picture();
        std::vector<K> kinds;
        for (const PictureItem& i : kept.items) kinds.push_back(i.kind);
        EXPECT_EQ(kinds, step.kinds);
        // The sizes must agree before the loop indexes both lists by the same number.
        ASSERT_EQ(kept.items.size(), fresh.items.size());
        for (size_t i = 0; i < kept.items.size(); ++i)
            EXPECT_TRUE(kept.items[i] == fresh.items[i])
                << "item " << i << "\n kept:  " << describe_item(kept.items[i]) << "\n fresh: " << describe_item(fresh.items[i]);
        EXPECT_TRUE(kept == fresh);
    }
}

TEST(UiPicture, SnapshotsCarryTheScreen) {
    UiScene ui;
    SceneObject* canvas = ui.canvas("HUD");
    Text* text = ui.text(canvas, "timer", "01:40", {0, 250});
    Image* bar = ui.element(canvas, "bar", {}, {200, 20})->add_component<Image>();
    bar->image_type = ImageType::Filled;
    bar->fill_amount = 0.5f;
    // A frame has to run first, so that there is a picture for the snapshot to carry.
    ui.frame();

    const nlohmann::json screen = snapshot_scene(ui.engine)["screen"];
    EXPECT_EQ(screen["width"], 800);
    ASSERT_EQ(screen["texts"].size(), 1u);
    EXPECT_EQ(screen["texts"][0]["text"], "01:40");
    EXPECT_EQ(screen["texts"][0]["object"], text->object().instance_id());
    // The text's centre is 250 above the middle of the 600-high screen, at y 50, so its top is 50
    // - 15 = 35.
    EXPECT_EQ(screen["texts"][0]["rect"], nlohmann::json::array({320.0, 35.0, 160.0, 30.0}));
    ASSERT_EQ(screen["images"].size(), 1u);
    // One half is exact in binary, so plain equality holds after the trip from float to JSON.
    EXPECT_EQ(screen["images"][0]["fill"], 0.5);
    EXPECT_EQ(screen["images"][0]["color"], nlohmann::json::array({1.0, 1.0, 1.0, 1.0}));
    EXPECT_TRUE(screen["selected"].is_null());
}

}  // namespace
}  // namespace nw::test
