/*
 * Prepares the level's PINs and remembers which of them have been entered. on_create first
 * restores the entered flags and then draws digits for the random PINs still open, so the digits
 * are in place when on_start code, such as that of the pad and the note, reads them. on_start
 * fires one list per entry by its flag. The store receives the flags but not the digits, so a
 * random PIN that is still open is drawn anew at each creation.
 */
#include "door_kit/access/level_pins_handler.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"

namespace nw::game {

namespace {
// Shared by all scenes, while the flag keys carry the scene name. After a save elsewhere, a scene
// without flags of its own reads its PINs as not entered.
constexpr const char* pins_marker_key = "GOT_PINS_SAVES";

// `n` characters, each one of the ten digits.
std::string random_digits(int n) {
    std::string digits;
    // The upper bound 10 is exclusive, giving 0 to 9, and the sum with '0' is that digit's
    // character.
    for (int i = 0; i < n; ++i) digits.push_back(static_cast<char>('0' + nw::random().range(0, 10)));
    return digits;
}
}  // namespace

void PIN_STRUCT::describe(nw::Describe<PIN_STRUCT>& d) {
    d.field("pin", &PIN_STRUCT::pin);
    d.field("random", &PIN_STRUCT::random);
    d.field("min_random_length", &PIN_STRUCT::min_random_length);
    d.field("max_random_length", &PIN_STRUCT::max_random_length);
    d.field("entered", &PIN_STRUCT::entered);
    d.field("OnStartIfEntered", &PIN_STRUCT::OnStartIfEntered);
    d.field("OnStartIfNotEntered", &PIN_STRUCT::OnStartIfNotEntered);
}

void LEVEL_pins_handler::describe(nw::Describe<LEVEL_pins_handler>& d) {
    d.field("level_pins", &LEVEL_pins_handler::level_pins);
    d.field("auto_load_on_awake", &LEVEL_pins_handler::auto_load_on_awake);

    d.op("GetPinByIndex", static_cast<std::string (LEVEL_pins_handler::*)(int)>(&LEVEL_pins_handler::GetPinByIndex));
    d.op("GetPinByIndex", static_cast<std::string (LEVEL_pins_handler::*)(int, int, std::string)>(
                              &LEVEL_pins_handler::GetPinByIndex));
    d.op("IsPINentered", &LEVEL_pins_handler::IsPINentered);
    d.op("SavePINSsStatuses", &LEVEL_pins_handler::SavePINSsStatuses);
    d.op("LoadPINSsStatuses", &LEVEL_pins_handler::LoadPINSsStatuses);
}

void LEVEL_pins_handler::on_create() {
    // The newest registry takes over; the older component goes, its object stays.
    if (LEVEL_pins_handler* older = Instance.get(); older && older != this) older->scene().destroy(*older);
    Instance.replace(this);
    // Must come before the drawing below, which skips entered PINs and would otherwise replace
    // their digits.
    if (auto_load_on_awake) LoadPINSsStatuses();
    for (PIN_STRUCT& entry : level_pins) {
        if (!entry.random || entry.entered) continue;
        // Equal bounds give that length; a maximum below the minimum gives the minimum.
        const int length = nw::random().range(entry.min_random_length, entry.max_random_length);
        // With bounds 4 and 7 the PIN gets 4, 5 or 6 digits, since the maximum is exclusive.
        entry.pin = random_digits(length);
    }
}

// A PIN entered later in play changes its flag without firing these lists; they report the state
// at the start.
void LEVEL_pins_handler::on_start() {
    for (const PIN_STRUCT& entry : level_pins) {
        if (entry.entered) entry.OnStartIfEntered.invoke();
        else entry.OnStartIfNotEntered.invoke();
    }
}

// A failure also comes back as ordinary text, so a caller can't recognise it by an empty result.
std::string LEVEL_pins_handler::GetPinByIndex(int pin_index) {
    if (pin_index < 0 || static_cast<std::size_t>(pin_index) >= level_pins.size() ||
        level_pins[static_cast<std::size_t>(pin_index)].pin.empty())
        return fmt::format("CANT GET TARGET PIN (index {})", pin_index);
    return level_pins[static_cast<std::size_t>(pin_index)].pin;
}

std::string LEVEL_pins_handler::GetPinByIndex(int pin_index, int hide_symbol_index, std::string hide_symbol) {
    if (pin_index < 0 || static_cast<std::size_t>(pin_index) >= level_pins.size() ||
        level_pins[static_cast<std::size_t>(pin_index)].pin.empty())
        return fmt::format("CANT GET TARGET PIN (index: {})", pin_index);
    // Works on a copy, so the registry keeps the whole PIN.
    std::string text = level_pins[static_cast<std::size_t>(pin_index)].pin;
    // Past the end hides the last character; before the start hides the first.
    std::size_t at = hide_symbol_index < 0 ? 0 : static_cast<std::size_t>(hide_symbol_index);
    // For "4821" and "*", index 9 becomes 3 and gives "482*", while index -2 becomes 0 and gives
    // "*821". The test for an empty PIN above keeps size() - 1 from wrapping around.
    if (at >= text.size()) at = text.size() - 1;
    // The symbol may have any length: "##" at index 1 turns "4821" into "4##21", and an empty one
    // drops the digit.
    text.replace(at, 1, hide_symbol);
    return text;
}

bool LEVEL_pins_handler::IsPINentered(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= level_pins.size()) {
        nw::log::errorf("LEVEL_pins_handler on '{}': IsPINentered({}) is outside the {} PINs; reads not entered",
                        object().name(), id, level_pins.size());
        return false;
    }
    return level_pins[static_cast<std::size_t>(id)].entered;
}

// Saved flags belong to positions, so reordering level_pins hands them to other PINs.
std::string LEVEL_pins_handler::status_key(std::size_t index) const {
    return fmt::format("{} pinstatus {}", engine().active_scene_name(), index);
}

void LEVEL_pins_handler::SavePINSsStatuses() {
    if (level_pins.empty()) return;
    nw::SettingsStore& store = engine().store();
    store.set_int(pins_marker_key, 1);
    for (std::size_t i = 0; i < level_pins.size(); ++i) store.set_int(status_key(i), level_pins[i].entered ? 1 : 0);
}

void LEVEL_pins_handler::LoadPINSsStatuses() {
    nw::SettingsStore& store = engine().store();
    if (level_pins.empty() || store.get_int(pins_marker_key, 0) != 1) return;
    for (std::size_t i = 0; i < level_pins.size(); ++i) level_pins[i].entered = store.get_int(status_key(i), 0) == 1;
}

}  // namespace nw::game
