/*
 * Registers the fields of a card entry by name and turns a card value into text for messages.
 */
#include "door_kit/access/key_card_class.h"

#include <fmt/format.h>

namespace nw::game {

void KeyCardClass::describe(nw::Describe<KeyCardClass>& d) {
    d.field("Card", &KeyCardClass::Card);
    d.field("picked", &KeyCardClass::picked);
    d.field("OnStartIfPickedUp", &KeyCardClass::OnStartIfPickedUp);
    d.field("OnStartIfNotPickedUp", &KeyCardClass::OnStartIfNotPickedUp);
}

// NONE is 12, so a value of 13 has no name and gives "13".
std::string key_card_name(KEY_CARD card) {
    const std::string_view name = nw::enum_name(card);
    return name.empty() ? fmt::format("{}", static_cast<std::int32_t>(card)) : std::string(name);
}

}  // namespace nw::game
