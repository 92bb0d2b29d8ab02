// The on-screen PIN pad: the fixed-length register and its display, confirm with the correct
// and wrong outcomes, the wrong counter and the timed lock, keyboard input while shown, the
// visibility operations, and the moments its event lists fire.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "door_kit/access/level_pins_handler.h"
#include "door_kit/access/pin_pad.h"
#include "door_kit/doors/common_script.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"
#include "platform/ui/ui_system.h"

using namespace nw::game;

namespace {

using Events = std::vector<std::string>;
// Twenty frames make one simulated second, so run_for(2) runs 40 frames and a moment that falls
// between frames is noticed up to 0.05 s late.
constexpr double frame_dt = 0.05;
// The rig sets no colour of its own, so this is the colour the pad puts back on the display once a
// wrong entry's delay is over.
const nw::Color yellow{1, 0.92156863f, 0.015686275f, 1};

// A level with a PIN registry holding `pin`, a level master and one pad on a hidden panel with
// its display and a first button. Every event list of the pad writes its name into `events`.
struct PadRig {
    // Members are built in declaration order and destroyed in reverse. The sink therefore exists
    // before the engine and outlives it, and `scene` can be initialised from the finished engine.
    nw::CaptureSink capture;
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Ward");
    nw::UiSystem* ui = nullptr;
    LEVEL_pins_handler* registry = nullptr;
    PINpad* pad = nullptr;
    nw::SceneObject* panel = nullptr;
    nw::Text* display = nullptr;
    nw::Button* first_button = nullptr;
    Events events;

    // Without with_display the text object still exists and shown() stays usable; only the pad's
    // reference to it is left unset.
    explicit PadRig(std::string pin = "1234", bool with_display = true) {
        nw::type_of<CommonScript>();
        nw::type_of<LEVEL_pins_handler>();
        nw::type_of<PINpad>();
        ui = &nw::test::ui_of(engine);
        // Components are configured after add_component, so the whole set-up stays in one batch.
        // The registry and the pad must find their PIN list and references filled in when the
        // batch ends.
        scene.begin_batch();
        scene.create_object("level")->add_component<CommonScript>();
        registry = scene.create_object("pins")->add_component<LEVEL_pins_handler>();
        PIN_STRUCT entry;
        entry.pin = std::move(pin);
        // The single entry has index 0. The rig never sets the pad's pin_index, so the tests rely
        // on its default pointing here.
        registry->level_pins.push_back(entry);
        panel = scene.create_object("panel");
        display = scene.create_object("display", panel)->add_component<nw::Text>();
        first_button = scene.create_object("button 1", panel)->add_component<nw::Button>();
        pad = scene.create_object("pad")->add_component<PINpad>();
        pad->pin_pad_UI = nw::Ref<nw::SceneObject>(panel);
        if (with_display) pad->display_text = nw::Ref<nw::Text>(display);
        pad->first_selected = nw::Ref<nw::Button>(first_button);
        // One text per list covers language 0. The trailing spaces matter because the pad appends
        // a number: "Wrong! " becomes "Wrong! 2" and "Locked " becomes "Locked 04". "Correct" gets
        // nothing appended.
        pad->wrong_message = {"Wrong! "};
        pad->correct_message = {"Correct"};
        pad->lock_message = {"Locked "};
        record(pad->OnWrong, "wrong");
        record(pad->OnCorrect, "correct");
        record(pad->OnShow, "show");
        record(pad->OnHide, "hide");
        record(pad->OnLock, "lock");
        record(pad->OnUnLock, "unlock");
        record(pad->OnButtonPress, "press");
        // The panel is switched off before the first frame, so every test begins with a hidden
        // pad.
        panel->set_active(false);
        scene.end_batch();
        // One frame lets the start-up work finish before a test touches the pad.
        step();
    }

    void record(nw::EventList& list, std::string name) {
        // The name is copied into the listener because the parameter is gone when the list fires.
        // The rig is captured by address, so it must stay where it was built.
        list.add_listener([this, name] { events.push_back(name); });
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.run_frame(frame_dt);
    }
    // Adding 0.5 rounds to the nearest frame. A quotient such as 2.9 / 0.05 may land just under
    // 58, and plain truncation would then lose a frame.
    void run_for(double seconds) { step(static_cast<int>(seconds / frame_dt + 0.5)); }
    // The buttons' way in: one EnterDigit per character, '#' confirms and '<' deletes.
    void type(const std::string& keys) {
        // Any character other than the two signs is turned into a number by subtracting '0', so
        // '7' enters 7. The strings should therefore hold only digits, '#' and '<'.
        for (char c : keys)
            pad->EnterDigit(c == '#' ? PINpad::confirm_digit : c == '<' ? PINpad::delete_digit : c - '0');
    }
    // The keyboard's way in: the keys go down together in one frame and come up in the next.
    void keys(std::initializer_list<nw::Key> down) {
        // Each call runs two frames. The second one, with the keys up, separates this press from
        // the next, so the same key can be used again.
        for (nw::Key k : down) engine.input().set_key(k, true);
        step();
        for (nw::Key k : down) engine.input().set_key(k, false);
        step();
    }
    // Handing the list over also empties it, so each expectation covers only the events since the
    // previous take().
    Events take() { return std::exchange(events, {}); }
    const std::string& shown() const { return display->text; }
    bool entered() const { return registry->level_pins[0].entered; }
};

// The pad is never shown here: entering digits through the buttons' call works on a hidden pad
// too. Each case gets its own rig, so no digits carry over.
TEST(PinPad, RegisterShiftsAndShowsExactlyThePinsLength) {
    struct Case {
        const char* pin;
        const char* typed;
        const char* display;
    };
    // A new digit enters at the right and pushes the leftmost one out. With four places, "123456"
    // goes from 1234 to 2345 to 3456, and a delete turns 3456 into 0345.
    const Case cases[] = {
        {"1234", "", "0000"},
        {"1234", "42", "0042"},            // leading zeros shown
        {"1234", "123456", "3456"},        // typing past the length keeps the last digits
        {"1234", "3456<", "0345"},         // delete shifts right and fills the first place with 0
        {"1234", "3456<<<<<", "0000"},
        {"7", "7<", "0"},                  // one digit: delete sets it to 0
        {"7", "98", "8"},
        {"000000001", "1", "000000001"},   // nine digits still fit the number
        {"12345678901", "5", "00000000005"},  // longer ones show their digits as they are
        {"", "123<", ""},                  // an empty PIN: an empty register, nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pin << " <- " << c.typed);
        PadRig rig(c.pin);
        rig.type(c.typed);
        EXPECT_EQ(rig.shown(), c.display);
        // The register is compared in size with the PIN itself, because the display alone would
        // not show a register of the wrong length behind a correct text.
        EXPECT_EQ(rig.pad->current_input.size(), std::string(c.pin).size());
    }
}

// Walks one pad through its three default tries. The counter goes from 3 to 2 and then 1, each
// with a message and a delay, and the third wrong entry brings it to 0 and locks.
TEST(PinPad, ThreeWrongEntriesLockForFiveSecondsCountingDownToFreshTries) {
    PadRig rig;
    rig.pad->ShowPinPad();
    // Drops the "show" event so the next expectation starts from an empty list.
    rig.take();

    // Confirming counts as a button press as well, hence five presses for four digits, and the
    // outcome follows the last press.
    rig.type("9999#");
    EXPECT_EQ(rig.take(), (Events{"press", "press", "press", "press", "press", "wrong"}));
    EXPECT_EQ(rig.shown(), "Wrong! 2");
    EXPECT_EQ(rig.display->color, rig.pad->wrong_color);
    // Even the right PIN is turned away while the message stands. The presses are still reported,
    // but the register keeps 9999 and no outcome fires.
    rig.type("1234#");
    EXPECT_EQ(rig.take(), (Events{"press", "press", "press", "press", "press"})) << "refused during the delay";
    EXPECT_EQ(rig.pad->current_input, "9999");
    // When a wrong entry's delay ends, the pad clears the register and restores the display
    // colour, so the next try starts from zeros.
    rig.run_for(2);
    EXPECT_FALSE(rig.pad->delay_in_process);
    EXPECT_EQ(rig.shown(), "0000");
    EXPECT_EQ(rig.display->color, yellow);

    rig.type("1111#");
    EXPECT_EQ(rig.shown(), "Wrong! 1");
    rig.run_for(2);
    rig.take();
    // The last try fires "wrong" before "lock", and the lock text replaces the counter message.
    rig.type("2222#");
    EXPECT_EQ(rig.take(), (Events{"press", "press", "press", "press", "press", "wrong", "lock"}));
    EXPECT_TRUE(rig.pad->locked);
    EXPECT_EQ(rig.shown(), "Locked ");
    EXPECT_EQ(rig.display->color, rig.pad->locked_color);

    // The countdown in whole seconds, two digits, ending at 00 in the frame that unlocks.
    std::vector<std::string> countdown;
    while (rig.pad->locked && countdown.size() < 500) {
        rig.step();
        // The two branches have different types, so the result is a temporary string whose life
        // the reference extends. It is a copy and does not follow later changes of the display.
        const std::string& text = rig.pad->locked ? rig.shown() : "unlocked";
        // Only changes are kept, which folds about a hundred frames into the six texts expected
        // below.
        if (countdown.empty() || countdown.back() != text) countdown.push_back(text);
    }
    // The list starts at 04 because after the first frame about 4.95 s remain, and the fraction is
    // cut off.
    EXPECT_EQ(countdown, (std::vector<std::string>{"Locked 04", "Locked 03", "Locked 02", "Locked 01", "Locked 00",
                                                   "unlocked"}));
    // The pad can notice the end of the lock only in a frame, so up to one frame of lateness is
    // allowed. The extra 1e-6 absorbs rounding in the summed frame times.
    EXPECT_NEAR(rig.engine.clock().time() - rig.pad->lock_start_time, 5.0, frame_dt + 1e-6);
    EXPECT_EQ(rig.take(), Events{"unlock"});
    // Unlocking refills the counter, otherwise the next wrong entry would start from 0 and lock
    // again.
    EXPECT_EQ(rig.pad->current_wrong_counter, 3);
    EXPECT_EQ(rig.shown(), "0000");

    rig.type("1234#");
    EXPECT_TRUE(rig.entered()) << "fresh tries after the unlock";
}

// Covers the three results of a wrong entry: a lock, a message with a delay, or neither when the
// pad may not lock.
TEST(PinPad, WrongEntryOutcomesByCounterAndLockSetting) {
    struct Case {
        int max_wrong;
        bool should_be_locked;
        bool locks;
        bool delays;
        const char* display;
    };
    const Case cases[] = {
        {0, true, true, false, "Locked "},  // no tries at all: the first wrong entry locks
        {1, true, true, false, "Locked "},  // one try: the decrement reaches 0 and locks
        {2, true, false, true, "Wrong! 1"},
        {0, false, false, false, "5555"},    // never locking: the wrong digits stay, input goes on
        {3, false, false, false, "5555"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "max " << c.max_wrong << " lockable " << c.should_be_locked);
        PadRig rig;
        rig.pad->max_wrong_counter = static_cast<std::uint8_t>(c.max_wrong);
        rig.pad->should_be_locked = c.should_be_locked;
        // Applies the new maximum to the running counter. With a maximum of 1 the first wrong
        // entry must then bring it to 0, instead of using up one of the three tries set at
        // start-up.
        rig.pad->ResetWrongCounter();
        rig.type("5555#");
        EXPECT_EQ(rig.pad->locked, c.locks);
        EXPECT_EQ(rig.pad->delay_in_process, c.delays);
        EXPECT_EQ(rig.shown(), c.display);
        // A pad that may not lock shows no message but still turns to the wrong colour.
        EXPECT_EQ(rig.display->color, c.locks ? rig.pad->locked_color : rig.pad->wrong_color);
        // With neither lock nor delay the register keeps 5555, so typing 6 shifts it to 5556.
        if (!c.locks && !c.delays) {
            rig.type("6");
            EXPECT_EQ(rig.shown(), "5556") << "input is accepted at once";
        }
    }
}

TEST(PinPad, LockWithoutAutoUnlockWaitsForUnlock) {
    PadRig rig;
    rig.pad->auto_unlock = false;
    rig.pad->Lock();
    // Eight seconds is well past the five-second lock, so an automatic unlock would have happened
    // by now.
    rig.run_for(8);
    EXPECT_TRUE(rig.pad->locked);
    EXPECT_EQ(rig.shown(), "Locked ") << "no countdown without auto unlock";
    rig.take();
    rig.type("1234#");
    EXPECT_FALSE(rig.entered());
    EXPECT_EQ(rig.take(), (Events{"press", "press", "press", "press", "press"})) << "a locked pad only fires presses";
    rig.pad->Unlock();
    EXPECT_EQ(rig.shown(), "0000");
    // Showing the pad resets an ordinary display, but a lock has priority: hiding and showing must
    // not wipe the lock text or free the pad.
    rig.pad->ShowPinPad();
    rig.pad->Lock();
    rig.pad->HidePinPad();
    rig.pad->ShowPinPad();
    EXPECT_EQ(rig.shown(), "Locked ") << "a pad shown while locked keeps its lock display";
}

// Leading zeros count. The register starts at 0000, so typing only 42 yields 0042, which matches
// the PIN character by character.
TEST(PinPad, CorrectEntryMarksThePinAndKeepsItsMessageAfterTheDelay) {
    PadRig rig("0042");
    std::string seen_at_correct;
    bool entered_at_correct = false;
    // The state is copied while the list is firing, which proves that the message and the entered
    // flag are already in place when listeners run.
    rig.pad->OnCorrect.add_listener([&] {
        seen_at_correct = rig.shown();
        entered_at_correct = rig.entered();
    });
    rig.type("42#");
    EXPECT_TRUE(rig.entered());
    EXPECT_EQ(seen_at_correct, "Correct");
    EXPECT_TRUE(entered_at_correct);
    EXPECT_TRUE(rig.pad->delay_in_process);
    rig.type("9");
    EXPECT_EQ(rig.pad->current_input, "0042") << "refused during the delay";

    // Unlike a wrong entry, a correct one leaves the message and its colour in place when the
    // delay ends.
    rig.run_for(2.5);
    EXPECT_FALSE(rig.pad->delay_in_process);
    EXPECT_EQ(rig.shown(), "Correct");
    EXPECT_EQ(rig.display->color, rig.pad->correct_color);
    // The register still held 0042 behind the message, so the new digit makes it 0429 rather than
    // 0009.
    rig.type("9");
    EXPECT_EQ(rig.shown(), "0429");
    EXPECT_EQ(rig.display->color, rig.pad->correct_color) << "the colour stays until something resets it";
}

TEST(PinPad, DelaysAndTheLockStandStillWhileTimeIsFrozen) {
    PadRig rig;
    rig.type("1111#");
    // Frames go on running at scale 0 but the clock does not advance, so a delay that counted
    // frames or real time would end during the next five seconds.
    rig.engine.clock().set_time_scale(0);
    rig.run_for(5);
    EXPECT_TRUE(rig.pad->delay_in_process);
    rig.engine.clock().set_time_scale(1);
    // With the clock moving again, 2.1 s is enough to finish the delay, which had not been used up
    // while time stood still.
    rig.run_for(2.1);
    EXPECT_FALSE(rig.pad->delay_in_process);
}

TEST(PinPad, KeyboardWorksOnlyWhileShownAndInItsOrder) {
    PadRig rig("2");
    // The pad has not been shown yet. Keys must not reach it then, not even as a reported press.
    rig.keys({nw::Key::Alpha1, nw::Key::Return});
    EXPECT_EQ(rig.take(), Events{}) << "a hidden pad reads no keys";

    rig.pad->ShowPinPad();
    EXPECT_TRUE(rig.panel->active_self());
    EXPECT_EQ(rig.ui->selected(), &rig.first_button->object());
    rig.take();
    // Pressed together: digits before Return, and 2 after 1, so the register holds 2 at the check.
    rig.keys({nw::Key::Return, nw::Key::Alpha2, nw::Key::Alpha1});
    EXPECT_EQ(rig.take(), (Events{"press", "press", "press", "correct"}));
    EXPECT_TRUE(rig.entered());
    EXPECT_EQ(rig.ui->selected(), nullptr) << "typing clears the UI selection";

    // The correct entry above started a delay, and closing by key is refused until it has passed.
    rig.keys({nw::Key::Escape});
    EXPECT_TRUE(rig.pad->visible) << "Escape waits for the delay to end";
    rig.run_for(2);
    rig.keys({nw::Key::Escape});
    EXPECT_FALSE(rig.pad->visible);
    EXPECT_FALSE(rig.panel->active_self());
    // Escape closes the pad without counting as a button press, so "hide" is the only event.
    EXPECT_EQ(rig.take(), Events{"hide"});
}

// The pad is never shown in this test. Its lock must still run out after five seconds, and 5.1 s
// leaves a margin of two frames.
TEST(PinPad, LockCountdownRunsWhileHidden) {
    PadRig rig;
    rig.pad->Lock();
    rig.run_for(5.1);
    EXPECT_FALSE(rig.pad->locked);
    EXPECT_EQ(rig.take(), (Events{"lock", "unlock"}));
}

TEST(PinPad, VisibilityOperations) {
    PadRig rig;
    // The hide is scheduled on a pad that is still hidden and would fall due two seconds after the
    // pad is shown. The four seconds that follow go past that moment.
    rig.pad->HidePinPadDelayed(3);
    rig.run_for(1);
    rig.pad->ShowPinPad();
    rig.run_for(4);
    EXPECT_TRUE(rig.pad->visible) << "showing cancels the delayed hide";
    EXPECT_TRUE(rig.panel->active_self());

    // The checks at 2.9 s and 3.1 s enclose the three-second mark without depending on the exact
    // frame in which the hide happens.
    rig.pad->HidePinPadDelayed(3);
    rig.run_for(2.9);
    EXPECT_TRUE(rig.pad->visible);
    rig.run_for(0.2);
    EXPECT_FALSE(rig.pad->visible);

    // Each call flips the current state, so two calls in a row return the pad to where it was.
    rig.pad->SwitchPadState();
    EXPECT_TRUE(rig.pad->visible);
    rig.pad->SwitchPadState();
    EXPECT_FALSE(rig.pad->visible);
}

TEST(PinPad, ShowingDuringADelayEndsItAndTakesInputAtOnce) {
    PadRig rig;
    rig.type("1111#");
    // Stops here if no delay is running, since the checks below would then prove nothing.
    ASSERT_TRUE(rig.pad->delay_in_process);
    rig.pad->ShowPinPad();
    EXPECT_FALSE(rig.pad->delay_in_process);
    EXPECT_EQ(rig.shown(), "0000");
    rig.type("12");
    EXPECT_EQ(rig.shown(), "0012");
    // Three seconds go past the end of the original delay. Had it merely been hidden and not
    // stopped, its reset would turn 0012 back into 0000.
    rig.run_for(3);
    EXPECT_EQ(rig.shown(), "0012") << "the stopped delay does not reset the register later";
}

// Listeners depend on what has already changed when they are called, so each one records the state
// it finds. Moving a list's firing point before or after a display change breaks this test.
TEST(PinPad, EventListsFireAtTheirMoments) {
    PadRig rig;
    Events seen;
    rig.pad->OnShow.add_listener([&] { seen.push_back(std::string("show panel ") + (rig.panel->active_self() ? "on" : "off")); });
    rig.pad->OnHide.add_listener([&] { seen.push_back(std::string("hide panel ") + (rig.panel->active_self() ? "on" : "off")); });
    rig.pad->OnWrong.add_listener([&] {
        seen.push_back(std::string("wrong colour ") + (rig.display->color == rig.pad->wrong_color ? "set" : "not set"));
    });
    rig.pad->OnLock.add_listener([&] {
        seen.push_back(std::string("lock colour ") + (rig.display->color == rig.pad->locked_color ? "set" : "not set") +
                       ", text '" + rig.shown() + "'");
    });
    rig.pad->OnUnLock.add_listener([&] { seen.push_back("unlock text '" + rig.shown() + "'"); });

    rig.pad->ShowPinPad();
    rig.pad->HidePinPad();
    // With a single try, one wrong entry gives both the "wrong" and the "lock" moments.
    rig.pad->max_wrong_counter = 1;
    rig.pad->ResetWrongCounter();
    rig.type("12#");
    rig.pad->Unlock();
    // Show and hide fire before the panel switches, and "wrong" before the colour changes. "Lock"
    // fires after its colour but before its text, so the typed 0012 is still visible, while
    // "unlock" fires after the reset to zeros.
    EXPECT_EQ(seen, (Events{"show panel off", "hide panel on", "wrong colour not set",
                            "lock colour set, text '0012'", "unlock text '0000'"}));
}

TEST(PinPad, BadSetUpIsOneErrorLineAndNeverOpens) {
    {
        PadRig rig("1234", /*with_display=*/false);
        EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "ERROR: display_text is null!"), 1);
    }
    {
        PadRig rig;
        // The registry holds one PIN, so only index 0 is valid. Initialising twice with an entry
        // in between must still log a single line.
        rig.pad->pin_index = 4;
        rig.pad->InitializeInput();
        rig.type("#");
        rig.pad->InitializeInput();
        EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "pin_index 4 is outside the registry's 1 PINs"), 1);
        EXPECT_TRUE(rig.pad->current_input.empty());
        // The register is empty here. Confirming it must not count as a match just because there
        // is no PIN to compare with.
        EXPECT_EQ(rig.take(), (Events{"press", "wrong"})) << "a pad without its PIN counts every entry wrong";
    }
    {
        PadRig rig;
        // Without a message text the pad shows the bare counter. Two wrong entries take it from 3
        // to 2 to 1, and the missing text is reported for the first one only.
        rig.pad->wrong_message.clear();
        rig.type("1#");
        rig.run_for(2);
        rig.type("1#");
        EXPECT_EQ(rig.shown(), "1");
        EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "wrong_message has no text for language 0"), 1);
    }
}

}  // namespace
