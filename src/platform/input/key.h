#pragma once
// Keyboard keys the game can poll, and their names as data files and scripts write them.

#include <cstddef>
#include <optional>
#include <string_view>

namespace nw {

enum class Key : unsigned char {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    // The digit row above the letters.
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    Space, Return, Backspace, Escape, Tab,
    LeftShift, RightShift, LeftControl,
    UpArrow, DownArrow, LeftArrow, RightArrow,
};

inline constexpr std::size_t key_count = static_cast<std::size_t>(Key::RightArrow) + 1;

// "A", "Alpha1", "Keypad3", "Space", "LeftShift", ...; any letter case is accepted, and a
// bare digit "0".."9" means the digit-row key. Unknown names give nullopt.
std::optional<Key> key_from_name(std::string_view name);
// The canonical name ("Alpha1", "Return"); "Unknown" for a value outside the enum.
std::string_view key_name(Key key);

}  // namespace nw
