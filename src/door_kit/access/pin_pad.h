#pragma once
// PINpad: the on-screen keypad for one PIN of the level's registry. It shows and hides its HUD
// panel, takes digits from the panel's buttons (EnterDigit 0..9, 254 confirm, 255 delete) and
// from the keyboard while shown, keeps them in a register exactly as long as the PIN, and
// answers a confirm with the correct or wrong message, counting wrong tries down to a lock.
//
// The PIN is never copied: every use reads entry `pin_index` of LEVEL_pins_handler::Instance.
// Messages are given per language. The three delays and the lock countdown run in game time.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/ref.h"

namespace nw {
class Button;
class SceneObject;
class Text;
}  // namespace nw

namespace nw::game {

struct PIN_STRUCT;

class PINpad : public nw::Component {
    NW_COMPONENT(PINpad)

    static constexpr int confirm_digit = 254;
    static constexpr int delete_digit = 255;

    // Designer settings.
    int pin_index = 0;
    int lock_time = 5;  // seconds
    bool should_be_locked = true;
    bool auto_unlock = true;
    nw::Color normal_color{1, 0.92156863f, 0.015686275f, 1};
    std::uint8_t max_wrong_counter = 3;
    std::vector<std::string> wrong_message;  // per language, followed by the tries left
    std::uint8_t wrong_delay = 2;            // seconds
    nw::Color wrong_color{1, 0, 0, 1};
    std::vector<std::string> correct_message;  // per language
    std::uint8_t correct_delay = 2;            // seconds
    nw::Color correct_color{0, 1, 0, 1};
    std::vector<std::string> lock_message;  // per language
    nw::Color locked_color{1, 0, 0, 1};
    nw::Ref<nw::SceneObject> pin_pad_UI;
    nw::Ref<nw::Button> first_selected;
    nw::Ref<nw::Text> display_text;
    nw::EventList OnWrong;
    nw::EventList OnCorrect;
    nw::EventList OnShow;
    nw::EventList OnHide;
    nw::EventList OnLock;
    nw::EventList OnUnLock;
    nw::EventList OnButtonPress;

    // Run-time state.
    int current_wrong_counter = 0;
    bool locked = false;
    bool delay_in_process = false;
    bool visible = false;
    float lock_start_time = 0;   // game time of the last lock
    std::string current_input;   // the register: one digit character per PIN character

    // Stops the pad's delays (clearing delay_in_process with them), fires OnShow, activates the
    // panel, selects first_selected and re-initialises the input.
    void ShowPinPad();
    void HidePinPad();
    void SwitchPadState();
    // Hides after `delay_sec` seconds of game time unless shown again before.
    void HidePinPadDelayed(int delay_sec);
    // 0..9 type a digit, 254 confirms, 255 deletes; OnButtonPress fires first, always.
    void EnterDigit(int digit);
    // All zeros, normal colour; a locked pad keeps its lock display.
    void InitializeInput();
    // The register as a number with the PIN's length of digits, leading zeros included.
    void UpdateDisplay();
    void CheckForPIN();
    void CorrectPIN();
    void WrongPIN();
    void Lock();
    void Unlock();
    void ResetWrongCounter();
    // Start the correct or wrong message routine.
    void WrongDelay();
    void CorrectDelay();

    void on_start() override;
    void on_frame() override;

private:
    void delayhide(int delay_sec);
    nw::Routine wrong_delay_routine();
    nw::Routine correct_delay_routine();
    nw::Routine delay_hide_routine(int delay_sec);

    // Registry entry `pin_index`, or nullptr (one error line per missing kind of lookup).
    PIN_STRUCT* pin_entry();
    // The message of `messages` for the current language; "" and one error line when missing.
    std::string message(const std::vector<std::string>& messages, const char* field);
    // Display writes; nothing while display_text is unset (InitializeInput reports that).
    void set_display_text(const std::string& text);
    void set_display_color(const nw::Color& color);

    bool missing_pin_reported_ = false;
    std::vector<std::string> missing_messages_reported_;
};

}  // namespace nw::game
