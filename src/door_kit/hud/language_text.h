#pragma once
// Texts given once per language, looked up by the level master's current language.

#include <string>
#include <vector>

namespace nw::game {

// The languages the game's texts are written in, by index: a text given as "A | B" in a level
// layout is A in language 0 and B in language 1. The player picks one in the window's settings.
const std::vector<std::string>& language_names();

// The level master's current language; 0 when the level has none.
int current_language();

// The entry of `texts` for `language`, or nullptr when the list has none for it.
const std::string* text_for_language(const std::vector<std::string>& texts, int language);

}  // namespace nw::game
