#pragma once
// LEVEL_pins_handler: the level's PIN registry. Holds every PIN of the level (fixed in the
// scene data or drawn at random on creation) with its entered flag, stores and restores the
// flags, and tells the scene before the first frame which PINs are already entered.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/describe.h"
#include "platform/core/event_list.h"
#include "platform/core/notification.h"

namespace nw::game {

// One PIN of the registry. `pin` holds one digit per character.
struct PIN_STRUCT {
    NW_RECORD(PIN_STRUCT)

    std::string pin;                       // the PIN, one entry per character
    bool random = false;                   // draw a new PIN on creation unless entered
    std::uint8_t min_random_length = 4;    // shortest random PIN
    std::uint8_t max_random_length = 4;    // exclusive bound, unless equal to the minimum
    bool entered = false;                  // typed correctly
    nw::EventList OnStartIfEntered;        // before the first frame, when entered
    nw::EventList OnStartIfNotEntered;     // before the first frame, when not entered
};

class LEVEL_pins_handler : public nw::Component {
    NW_COMPONENT(LEVEL_pins_handler)

    // The registry of the running level: the newest one (it destroys the older).
    static inline nw::SingleInstance<LEVEL_pins_handler> Instance;

    std::vector<PIN_STRUCT> level_pins;
    bool auto_load_on_awake = true;

    // The PIN as text, or "CANT GET TARGET PIN (index N)" for a missing entry or empty PIN.
    std::string GetPinByIndex(int pin_index);
    // The PIN with the character at `hide_symbol_index` (clamped into the PIN) replaced by
    // `hide_symbol`, or "CANT GET TARGET PIN (index: N)".
    std::string GetPinByIndex(int pin_index, int hide_symbol_index, std::string hide_symbol);
    // `entered` of entry `id`; an index outside the list is one error line and false.
    bool IsPINentered(int id);
    // Writes the marker and every entry's flag; an empty registry writes nothing.
    void SavePINSsStatuses();
    // Reads every entry's flag when the marker is 1 (a missing key reads not entered).
    void LoadPINSsStatuses();

    // The store key of entry `index`'s flag in the active scene: "<scene> pinstatus <index>".
    std::string status_key(std::size_t index) const;

    void on_create() override;
    void on_start() override;
};

}  // namespace nw::game
