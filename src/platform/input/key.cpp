/*
 * Translates between Key values and their text names through one table indexed by the enum's
 * numeric value. Lookup by name scans that table ignoring ASCII case, while lookup by key indexes
 * it directly.
 */
#include "platform/input/key.h"

#include <array>

namespace nw {

namespace {

// Entry i has to name the enumerator with value i, so a new key goes in the same place in both
// lists. A missing name would leave an empty string at the end, which an empty input would match.
constexpr std::array<std::string_view, key_count> names = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9",
    "Space", "Return", "Backspace", "Escape", "Tab",
    "LeftShift", "RightShift", "LeftControl",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
};

constexpr char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<Key> key_from_name(std::string_view name) {
    // The table has no bare digits, so "7" is computed as Alpha0 + 7, which relies on Alpha0 to
    // Alpha9 being consecutive.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (name[0] - '0'));
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (equal_ignoring_case(name, names[i])) return static_cast<Key>(i);
    }
    return std::nullopt;
}

std::string_view key_name(Key key) {
    const auto index = static_cast<std::size_t>(key);
    return index < names.size() ? names[index] : std::string_view("Unknown");
}

}  // namespace nw
