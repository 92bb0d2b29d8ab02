// HUD messages: one message on screen at a time across messengers, shown one frame late,
// placed in the level master's boxes, removed by its own game-time timeout (aimed at its own
// canvas only) or by DestroyHUDMessage at the end of the frame.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "door_kit/doors/common_script.h"
#include "door_kit/hud/frame_hook.h"
#include "door_kit/hud/messenger_class.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"
#include "platform/ui/ui_system.h"
#include "support/case_name.h"

using namespace nw::game;
using nw::game::test::FrameHook;

namespace {

// Fifty frames make one second of game time.
constexpr double frame_dt = 0.02;

// The rig has already run one frame when a test gets it, so what a test then sets on master is
// read when a message is shown, not at start.
struct HudRig {
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("HudTest");
    nw::UiSystem* ui = nullptr;
    CommonScript* master = nullptr;
    FrameHook* hook = nullptr;

    HudRig() {
        nw::type_of<CommonScript>();
        nw::type_of<MessengerClass>();
        nw::type_of<FrameHook>();
        ui = &nw::test::ui_of(engine);
        // 800 x 600 is the scaler's default reference: one canvas unit is one pixel.
        engine.set_screen_size(800, 600);
        scene.create_object("player")->set_tag("Player");
        master = scene.create_object("level")->add_component<CommonScript>();
        hook = scene.create_object("hook")->add_component<FrameHook>();
        engine.run_frame(frame_dt);
    }

    // The texts are indexed by the level master's current language, 0 by default. The display time
    // is in whole seconds and kept in one byte, so it must lie within 0 to 255; 0 means the
    // message has no timeout.
    MessengerClass* messenger(const std::string& name, std::vector<std::string> texts, int display_time = 2) {
        auto* m = scene.create_object(name)->add_component<MessengerClass>();
        m->texts = std::move(texts);
        m->text_display_time = static_cast<std::uint8_t>(display_time);
        return m;
    }
    // One frame whose per-frame step runs `action`.
    void frame_with(std::function<void()> action) {
        hook->action = std::move(action);
        engine.run_frame(frame_dt);
    }
    void run_for(double seconds) {
        // Summing 0.02 gathers rounding error; the small slack stops a sum that lands just under
        // the target from adding a frame. run_for(1.0) gives 50 frames.
        for (double t = 0; t < seconds - 1e-9; t += frame_dt) engine.run_frame(frame_dt);
    }
    // Looks in the picture of the last frame run and gives null when the text is not drawn there,
    // so a change made after that frame does not show yet.
    const nw::PictureItem* shown(const std::string& text) const { return ui->picture().find_text(text); }
    size_t texts_shown() const { return ui->picture().of_kind(nw::PictureItem::Kind::Text).size(); }
};

TEST(HudMessage, TwoMessagesInOneFrameLeaveOnlyTheSecond) {
    HudRig rig;
    MessengerClass* locked = rig.messenger("locked", {"Locked"});
    MessengerClass* found = rig.messenger("found", {"Found a key"});
    nw::Ref<nw::SceneObject> first_root;
    bool first_gone_at_once = false;
    rig.frame_with([&] {
        locked->ShowHUDMessage();
        first_root = MessengerClass::display_message;
        found->ShowHUDMessage();
        // Has to be read inside the frame, between the second show and the frame's end.
        // Afterwards, a removal at once could not be told from one delayed to the end of the
        // frame.
        first_gone_at_once = !first_root;
    });
    EXPECT_TRUE(first_gone_at_once);
    ASSERT_TRUE(MessengerClass::display_message);

    // The replacing message is hidden in its first frame too, so the picture is checked one frame
    // later.
    rig.engine.run_frame(frame_dt);
    EXPECT_NE(rig.shown("Found a key"), nullptr);
    EXPECT_EQ(rig.shown("Locked"), nullptr);
    EXPECT_EQ(rig.texts_shown(), 1u);
}

TEST(HudMessage, TextIsHiddenInItsFirstFrameAndShownFromTheNext) {
    HudRig rig;
    MessengerClass* m = rig.messenger("note", {"Door is locked"});
    rig.frame_with([&] { m->ShowHUDMessage(); });
    // The message object exists from the call on; only its drawing waits.
    EXPECT_TRUE(MessengerClass::display_message);
    EXPECT_EQ(rig.shown("Door is locked"), nullptr);

    rig.engine.run_frame(frame_dt);
    const nw::PictureItem* item = rig.shown("Door is locked");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->sorting_order, 100);
    EXPECT_EQ(item->alignment, nw::TextAlignment::MiddleCenter);
}

// A text_size of 0 leaves the choice to the level master. The boxes' centres lie 60 pixels from
// the top, in the middle, and 60 from the bottom, which is 540 on a screen 600 high.
struct PlacementCase {
    const char* name;
    TEXT_POSITION position;
    int text_size;
    int master_size;
    float center_y;  // screen pixels from the top, 600 high
    float font_size;
};
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class HudPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(HudPlacement, SitsInTheLevelMastersBoxAtTheGivenSize) {
    const PlacementCase& c = GetParam();
    HudRig rig;
    rig.master->default_text_size = static_cast<std::uint8_t>(c.master_size);
    MessengerClass* m = rig.messenger("note", {"Hello"});
    m->text_position = c.position;
    m->text_size = static_cast<std::uint8_t>(c.text_size);
    rig.frame_with([&] { m->ShowHUDMessage(); });
    rig.engine.run_frame(frame_dt);

    const nw::PictureItem* item = rig.shown("Hello");
    ASSERT_NE(item, nullptr);
    EXPECT_NEAR(item->rect.center().x, 400, 0.5);
    EXPECT_NEAR(item->rect.center().y, c.center_y, 0.5);
    EXPECT_FLOAT_EQ(item->font_size, c.font_size);
}

// The last case gives the messenger 9 against the master's 30 and expects 9: its own size wins
// because it is set, not because it is larger.
INSTANTIATE_TEST_SUITE_P(
    Boxes, HudPlacement,
    ::testing::Values(PlacementCase{"top_own_size", TEXT_POSITION::TOP_MIDDLE, 20, 14, 60, 20},
                      PlacementCase{"centre_master_size", TEXT_POSITION::CENTER, 0, 22, 300, 22},
                      PlacementCase{"low_default_size", TEXT_POSITION::LOW_MIDDLE, 0, 14, 540, 14},
                      PlacementCase{"own_size_beats_master", TEXT_POSITION::LOW_MIDDLE, 9, 30, 540, 9}),
    nw::test::CaseName());

// A message over an on-screen keypad: a tap on the key beneath the line still presses the key.
TEST(HudMessage, TapsGoThroughTheMessageToTheButtonBeneath) {
    // The pad gets its own canvas and scaler, so the tap has to pass from the message's canvas to
    // a different one below.
    HudRig rig;
    nw::SceneObject* pad = rig.scene.create_object("pad screen");
    pad->add_component<nw::Canvas>();
    pad->add_component<nw::CanvasScaler>()->ui_scale_mode = nw::UiScaleMode::ScaleWithScreenSize;
    nw::SceneObject* key = rig.scene.create_object("key 5", pad);
    nw::RectTransform::of(*key, {80, 70});
    key->add_component<nw::Image>();
    int presses = 0;
    key->add_component<nw::Button>()->OnClick.add_listener([&] { ++presses; });

    MessengerClass* m = rig.messenger("locked", {"It is locked."});
    m->text_position = TEXT_POSITION::CENTER;
    rig.frame_with([&] { m->ShowHUDMessage(); });
    rig.engine.run_frame(frame_dt);
    const nw::PictureItem* line = rig.shown("It is locked.");
    ASSERT_NE(line, nullptr);
    // Without this the test could pass with the message lying somewhere else and nothing in the
    // tap's way.
    ASSERT_TRUE(line->rect.contains({400, 300}));

    rig.ui->tap({400, 300});
    rig.engine.run_frame(frame_dt);
    EXPECT_EQ(presses, 1);
}

// Counted from the first show, the old timeout falls at 2 s and the new one at about 3 s. The
// checks come at about 2.5 s, when only the old one has run out, and at about 3.1 s, when both
// have.
TEST(HudMessage, AnOldMessagesPendingTimeoutLeavesTheNewOneItsFullTime) {
    HudRig rig;
    MessengerClass* old_note = rig.messenger("old", {"Old"}, 2);
    MessengerClass* new_note = rig.messenger("new", {"New"}, 2);
    rig.frame_with([&] { old_note->ShowHUDMessage(); });
    rig.run_for(1.0);
    rig.frame_with([&] { new_note->ShowHUDMessage(); });
    // Past the old message's timeout, short of the new one's.
    rig.run_for(1.5);
    EXPECT_NE(rig.shown("New"), nullptr);
    rig.run_for(0.6);
    EXPECT_FALSE(MessengerClass::display_message);
    EXPECT_EQ(rig.texts_shown(), 0u);
}

TEST(HudMessage, DisplayTimeCountsGameTime) {
    HudRig rig;
    MessengerClass* m = rig.messenger("note", {"Frozen"}, 1);
    rig.frame_with([&] { m->ShowHUDMessage(); });
    // Frozen before the message was ever drawn: the one-frame delay counts frames and still ends,
    // while the 1 s display time stands still through 150 frames.
    rig.engine.freeze();
    rig.run_for(3.0);
    EXPECT_NE(rig.shown("Frozen"), nullptr);
    rig.engine.thaw();
    // Slightly over the display time of 1 s, which starts to run down only now.
    rig.run_for(1.1);
    EXPECT_EQ(rig.shown("Frozen"), nullptr);
}

TEST(HudMessage, DestroyZeroFromAnotherMessengerRemovesItAtTheEndOfTheFrame) {
    HudRig rig;
    MessengerClass* shower = rig.messenger("shower", {"Stays"}, 0);
    // This messenger shows nothing itself. It can remove the other's message because
    // display_message is shared by the whole class.
    MessengerClass* remover = rig.messenger("remover", {"unused"});
    rig.frame_with([&] { shower->ShowHUDMessage(); });
    rig.run_for(5.0);  // display time 0: no timeout
    ASSERT_NE(rig.shown("Stays"), nullptr);
    // Kept as a plain pointer just for comparison, to prove that the same object is still there
    // after the call. It must not be followed once the frame has ended.
    nw::SceneObject* root = MessengerClass::display_message.get();

    bool present_during_frame = false;
    rig.frame_with([&] {
        // Unlike a new message, which removes the earlier one within the call, this leaves it
        // alive until the frame is over.
        remover->DestroyHUDMessage(0);
        present_during_frame = MessengerClass::display_message.get() == root;
    });
    EXPECT_TRUE(present_during_frame);
    EXPECT_NE(rig.shown("Stays"), nullptr);  // this frame's picture still had it
    EXPECT_FALSE(MessengerClass::display_message);

    rig.frame_with([&] { remover->DestroyHUDMessage(0); });  // nothing on screen: nothing happens
    EXPECT_EQ(rig.texts_shown(), 0u);
}

struct FontCase {
    const char* name;
    bool master_font;
    bool own_font;
    const char* expected;  // asset name of the font the text gets and text_font keeps
};
void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

class HudFont : public ::testing::TestWithParam<FontCase> {};

// The messenger's own font comes first, then the level master's, then the built-in one. The choice
// is written back to text_font, so from then on it counts as the messenger's own.
TEST_P(HudFont, FallsBackToTheLevelMasterThenTheBuiltInFontAndKeepsIt) {
    const FontCase& c = GetParam();
    HudRig rig;
    if (c.master_font) rig.master->default_font = rig.engine.assets().add("master_font", std::make_unique<nw::Font>());
    MessengerClass* m = rig.messenger("note", {"Hi"});
    if (c.own_font) m->text_font = rig.engine.assets().add("own_font", std::make_unique<nw::Font>());
    rig.frame_with([&] { m->ShowHUDMessage(); });

    ASSERT_TRUE(m->text_font);
    EXPECT_EQ(m->text_font->name(), c.expected);
    // The Text sits on the first child of the message root. It has its font already in the hidden
    // first frame, so no second frame is needed.
    auto* text = MessengerClass::display_message->children().front()->get_component<nw::Text>();
    EXPECT_EQ(text->font, m->text_font);
}

INSTANTIATE_TEST_SUITE_P(Fallbacks, HudFont,
                         ::testing::Values(FontCase{"own", true, true, "own_font"},
                                           FontCase{"master", true, false, "master_font"},
                                           FontCase{"built_in", false, false, "Arial.ttf"}),
                         nw::test::CaseName());

TEST(HudMessage, NoTextForTheLanguageIsOneErrorLineAndAnEmptyMessage) {
    HudRig rig;
    nw::CaptureSink capture;
    MessengerClass* before = rig.messenger("before", {"Earlier"});
    MessengerClass* short_of_texts = rig.messenger("short", {"Only one language"});
    rig.frame_with([&] { before->ShowHUDMessage(); });
    // The messenger has one text, at index 0, so language 1 is past its end. The switch comes
    // after "Earlier" was shown, so that call logs no error.
    rig.master->current_language = 1;
    rig.frame_with([&] { short_of_texts->ShowHUDMessage(); });
    rig.engine.run_frame(frame_dt);

    EXPECT_EQ(capture.count(nw::LogLevel::Error, "ERROR: MessengerClass on 'short' has no text for language 1"), 1);
    // Zero also means "Earlier" is gone: a message without text still replaces the one before it
    // and holds the place on screen.
    EXPECT_EQ(rig.texts_shown(), 0u);
    EXPECT_TRUE(MessengerClass::display_message);
}

}  // namespace
