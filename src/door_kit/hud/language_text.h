#pragma once
// Texts given once per language, looked up by the level master's current language.

#include <string>
#include <vector>

namespace nw::game {

// The level master's current language; 0 when the level has none.
int current_language();

// The entry of `texts` for `language`, or nullptr when the list has none for it.
const std::string* text_for_language(const std::vector<std::string>& texts, int language);

}  // namespace nw::game
