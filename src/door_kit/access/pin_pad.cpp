/*
 * Runs a PIN pad: it gathers digits, checks them against one registry entry and shows the result,
 * with an optional lock after too many errors. Keys read in on_frame and calls from event lists
 * meet in EnterDigit, which changes current_input or hands over to CheckForPIN; from there the
 * path leads to a timed delay or to Lock. Both locked and delay_in_process hold back input, and
 * InitializeInput sets the register back to zeros. The registry must have drawn its PINs before
 * on_start, since the register takes its length from the PIN.
 */
#include "door_kit/access/pin_pad.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "door_kit/access/level_pins_handler.h"
#include "door_kit/hud/language_text.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace nw::game {

namespace {
// Keys read while the pad is shown, in the order they are handled within one frame.
struct PadKey {
    nw::Key key;
    int digit;
};
// The order matters when several keys fall in one frame: digits come before Backspace and Return,
// so a digit pressed together with Return is entered first and then confirmed.
constexpr PadKey pad_keys[] = {
    {nw::Key::Alpha1, 1}, {nw::Key::Alpha2, 2}, {nw::Key::Alpha3, 3}, {nw::Key::Alpha4, 4},
    {nw::Key::Alpha5, 5}, {nw::Key::Alpha6, 6}, {nw::Key::Alpha7, 7}, {nw::Key::Alpha8, 8},
    {nw::Key::Alpha9, 9}, {nw::Key::Alpha0, 0}, {nw::Key::Backspace, PINpad::delete_digit},
    {nw::Key::Return, PINpad::confirm_digit},
};

// The largest register shown as a number: a signed 32-bit value holds every nine-digit one.
constexpr std::size_t max_numeric_digits = 9;
}  // namespace

void PINpad::describe(nw::Describe<PINpad>& d) {
    d.field("pin_index", &PINpad::pin_index);
    d.field("lock_time", &PINpad::lock_time);
    d.field("should_be_locked", &PINpad::should_be_locked);
    d.field("auto_unlock", &PINpad::auto_unlock);
    d.field("normal_color", &PINpad::normal_color);
    d.field("max_wrong_counter", &PINpad::max_wrong_counter);
    d.field("wrong_message", &PINpad::wrong_message);
    d.field("wrong_delay", &PINpad::wrong_delay);
    d.field("wrong_color", &PINpad::wrong_color);
    d.field("correct_message", &PINpad::correct_message);
    d.field("correct_delay", &PINpad::correct_delay);
    d.field("correct_color", &PINpad::correct_color);
    d.field("lock_message", &PINpad::lock_message);
    d.field("locked_color", &PINpad::locked_color);
    d.field("pin_pad_UI", &PINpad::pin_pad_UI);
    d.field("first_selected", &PINpad::first_selected);
    d.field("display_text", &PINpad::display_text);
    d.field("OnWrong", &PINpad::OnWrong);
    d.field("OnCorrect", &PINpad::OnCorrect);
    d.field("OnShow", &PINpad::OnShow);
    d.field("OnHide", &PINpad::OnHide);
    d.field("OnLock", &PINpad::OnLock);
    d.field("OnUnLock", &PINpad::OnUnLock);
    d.field("OnButtonPress", &PINpad::OnButtonPress);

    d.state("current_wrong_counter", &PINpad::current_wrong_counter);
    d.state("locked", &PINpad::locked);
    d.state("delay_in_process", &PINpad::delay_in_process);
    d.state("visible", &PINpad::visible);
    d.state("lock_start_time", &PINpad::lock_start_time);
    d.state("current_input", &PINpad::current_input);

    d.op("ShowPinPad", &PINpad::ShowPinPad);
    d.op("HidePinPad", &PINpad::HidePinPad);
    d.op("SwitchPadState", &PINpad::SwitchPadState);
    d.op("HidePinPadDelayed", &PINpad::HidePinPadDelayed);
    d.op("EnterDigit", &PINpad::EnterDigit);
    d.op("InitializeInput", &PINpad::InitializeInput);
    d.op("UpdateDisplay", &PINpad::UpdateDisplay);
    d.op("CheckForPIN", &PINpad::CheckForPIN);
    d.op("CorrectPIN", &PINpad::CorrectPIN);
    d.op("WrongPIN", &PINpad::WrongPIN);
    d.op("Lock", &PINpad::Lock);
    d.op("Unlock", &PINpad::Unlock);
    d.op("ResetWrongCounter", &PINpad::ResetWrongCounter);
    d.op("WrongDelay", &PINpad::WrongDelay);
    d.op("CorrectDelay", &PINpad::CorrectDelay);
    d.private_op("delayhide", &PINpad::delayhide);
    d.relies_on_instance<LEVEL_pins_handler>();
}

void PINpad::on_start() {
    current_wrong_counter = max_wrong_counter;
    InitializeInput();
}

// Looked up anew on each call, because a newer registry can replace the current one and a stored
// pointer would then dangle. The error is logged once per pad, as key presses ask for the entry
// again and again.
PIN_STRUCT* PINpad::pin_entry() {
    LEVEL_pins_handler* registry = LEVEL_pins_handler::Instance.get();
    const bool found = registry && pin_index >= 0 && static_cast<std::size_t>(pin_index) < registry->level_pins.size();
    if (found) return &registry->level_pins[static_cast<std::size_t>(pin_index)];
    if (!missing_pin_reported_) {
        missing_pin_reported_ = true;
        if (!registry) nw::log::errorf("PINpad on '{}': the level has no PIN registry", object().name());
        else
            nw::log::errorf("PINpad on '{}': pin_index {} is outside the registry's {} PINs", object().name(),
                            pin_index, registry->level_pins.size());
    }
    return nullptr;
}

std::string PINpad::message(const std::vector<std::string>& messages, const char* field) {
    const int language = current_language();
    if (const std::string* text = text_for_language(messages, language)) return *text;
    // A missing translation shows as nothing; reported once per message list.
    if (std::find(missing_messages_reported_.begin(), missing_messages_reported_.end(), field) ==
        missing_messages_reported_.end()) {
        // While the pad counts down to its unlock, on_frame asks for the lock message every frame;
        // without this record a missing text would fill the log.
        missing_messages_reported_.emplace_back(field);
        nw::log::errorf("PINpad on '{}': {} has no text for language {}", object().name(), field, language);
    }
    return {};
}

void PINpad::set_display_text(const std::string& text) {
    if (display_text) display_text->text = text;
}

void PINpad::set_display_color(const nw::Color& color) {
    if (display_text) display_text->color = color;
}

// Leaves the text and colour of a locked pad alone, so showing the pad again keeps the lock
// message. A four-digit PIN gives the register "0000"; without a registry entry the register is
// empty and digits are ignored.
void PINpad::InitializeInput() {
    if (!display_text) {
        nw::log::error("ERROR: display_text is null!");
        return;
    }
    if (locked) return;
    // Cleared here because UpdateDisplay writes nothing for an empty register, and an old message
    // would stay on the display.
    set_display_text("");
    set_display_color(normal_color);
    const PIN_STRUCT* entry = pin_entry();
    current_input.assign(entry ? entry->pin.size() : 0, '0');
    UpdateDisplay();
}

void PINpad::UpdateDisplay() {
    // An empty register (empty PIN) leaves the display as it is.
    if (current_input.empty()) return;
    const PIN_STRUCT* entry = pin_entry();
    const std::size_t width = entry ? entry->pin.size() : current_input.size();
    int value = 0;
    const auto [end, error] =
        std::from_chars(current_input.data(), current_input.data() + current_input.size(), value);
    // A register of "0012" is read as 12 and padded back to "0012", because the width comes from
    // the PIN's length and restores the zeros the number lost.
    if (current_input.size() <= max_numeric_digits && error == std::errc{} &&
        end == current_input.data() + current_input.size()) {
        set_display_text(fmt::format("{:0{}d}", value, width));
    } else {
        // Longer registers do not fit the number: their digits are shown as they are.
        set_display_text(current_input);
    }
}

void PINpad::EnterDigit(int digit) {
    // Fires before input is refused, so a press on a locked or waiting pad still reaches the list.
    OnButtonPress.invoke();
    if (locked || delay_in_process) return;
    if (digit == confirm_digit) {
        CheckForPIN();
        return;
    }
    if (digit == delete_digit) {
        if (current_input.empty()) return;
        // Shifts right by one: "0012" becomes "2001", and zeroing the front then gives "0001".
        std::rotate(current_input.rbegin(), current_input.rbegin() + 1, current_input.rend());
        current_input.front() = '0';
        UpdateDisplay();
        return;
    }
    if (digit < 0 || digit > 9) {
        nw::log::errorf("PINpad on '{}': EnterDigit({}) is no digit, confirm ({}) or delete ({}); ignored",
                        object().name(), digit, confirm_digit, delete_digit);
        return;
    }
    if (current_input.empty()) return;
    // Shifts left and writes at the end: "0012" and a 5 give "0125". The oldest digit falls out,
    // so after too many digits the last ones count and the length never changes.
    std::rotate(current_input.begin(), current_input.begin() + 1, current_input.end());
    current_input.back() = static_cast<char>('0' + digit);
    UpdateDisplay();
}

// Compares characters, not numbers, so length and leading zeros count.
void PINpad::CheckForPIN() {
    const PIN_STRUCT* entry = pin_entry();
    // A pad without its PIN never opens anything.
    if (entry && current_input == entry->pin) CorrectPIN();
    else WrongPIN();
}

void PINpad::CorrectPIN() {
    // Set before the delay starts, so a list on OnCorrect that saves the PIN flags finds this one
    // set. CorrectDelay called alone shows the result without marking the PIN.
    if (PIN_STRUCT* entry = pin_entry()) entry->entered = true;
    CorrectDelay();
}

void PINpad::WrongPIN() {
    OnWrong.invoke();
    set_display_color(wrong_color);
    if (!should_be_locked) return;
    // Catches a counter already at 0: a max_wrong_counter of 0 locks on the first error. With 3,
    // the first two errors leave 2 and 1 and start WrongDelay, and the third reaches 0 and locks.
    if (current_wrong_counter - 1 < 0) {
        Lock();
        return;
    }
    --current_wrong_counter;
    if (current_wrong_counter == 0) Lock();
    else WrongDelay();
}

void PINpad::WrongDelay() { start_routine(wrong_delay_routine()); }
void PINpad::CorrectDelay() { start_routine(correct_delay_routine()); }

nw::Routine PINpad::wrong_delay_routine() {
    delay_in_process = true;
    // The number is the count of tries left, joined directly to the message, so a space between
    // them must be part of the message.
    set_display_text(message(wrong_message, "wrong_message") + std::to_string(current_wrong_counter));
    co_await nw::wait_seconds(wrong_delay);
    delay_in_process = false;
    InitializeInput();
}

nw::Routine PINpad::correct_delay_routine() {
    delay_in_process = true;
    set_display_color(correct_color);
    set_display_text(message(correct_message, "correct_message"));
    OnCorrect.invoke();
    co_await nw::wait_seconds(correct_delay);
    // The register is kept: the correct message stays until the next key.
    delay_in_process = false;
}

void PINpad::Lock() {
    locked = true;
    // on_frame measures the wait from this moment, so another call to Lock restarts it.
    lock_start_time = static_cast<float>(engine().clock().time());
    set_display_color(locked_color);
    OnLock.invoke();
    set_display_text(message(lock_message, "lock_message"));
}

void PINpad::Unlock() {
    // Must be cleared before InitializeInput, which leaves a locked pad unchanged.
    locked = false;
    current_wrong_counter = max_wrong_counter;
    InitializeInput();
    OnUnLock.invoke();
}

void PINpad::ResetWrongCounter() { current_wrong_counter = max_wrong_counter; }

void PINpad::ShowPinPad() {
    // This also cancels a pending delayed hide, which would otherwise close the pad just opened.
    stop_all_routines();
    // The stopped delays can no longer end themselves; a pad shown again takes input at once.
    delay_in_process = false;
    OnShow.invoke();
    visible = true;
    pin_pad_UI->set_active(true);
    if (first_selected) {
        if (nw::UiSystem* ui = engine().service<nw::UiSystem>()) ui->set_selected(&first_selected->object());
    }
    InitializeInput();
}

// Leaves the register and started routines as they are; ShowPinPad does the clearing.
void PINpad::HidePinPad() {
    OnHide.invoke();
    visible = false;
    pin_pad_UI->set_active(false);
}

void PINpad::SwitchPadState() {
    if (!visible) ShowPinPad();
    else HidePinPad();
}

void PINpad::HidePinPadDelayed(int delay_sec) { delayhide(delay_sec); }

void PINpad::delayhide(int delay_sec) { start_routine(delay_hide_routine(delay_sec)); }

// Doesn't set delay_in_process, so digits are still taken while the hide is pending.
nw::Routine PINpad::delay_hide_routine(int delay_sec) {
    co_await nw::wait_seconds(delay_sec);
    HidePinPad();
}

void PINpad::on_frame() {
    const double now = engine().clock().time();
    // Stands before the visibility test, so a hidden pad counts down and unlocks too. With a
    // lock_time of 10, half a second in, 9.5 is left and the display ends in 09.
    if (locked && auto_unlock) {
        const double left = static_cast<double>(lock_start_time) + lock_time - now;
        // Truncated toward zero: the last second before the unlock reads 00.
        set_display_text(message(lock_message, "lock_message") + fmt::format("{:02}", static_cast<int>(std::trunc(left))));
        // Comes after the countdown text, because Unlock resets the display and would be
        // overwritten if it ran first.
        if (now >= static_cast<double>(lock_start_time) + lock_time) Unlock();
    }
    if (!visible) return;

    const nw::Input& input = engine().input();
    const bool any_pad_key =
        std::any_of(std::begin(pad_keys), std::end(pad_keys), [&](const PadKey& k) { return input.get_key_down(k.key); });
    if (any_pad_key) {
        if (nw::UiSystem* ui = engine().service<nw::UiSystem>()) ui->clear_selection();
    }
    for (const PadKey& k : pad_keys) {
        if (input.get_key_down(k.key)) EnterDigit(k.digit);
    }
    // Escape does nothing during a wrong or correct delay, but it does close a locked pad.
    if (input.get_key_down(nw::Key::Escape) && !delay_in_process) HidePinPad();
}

}  // namespace nw::game
