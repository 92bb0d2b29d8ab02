/*
 * Picks a text by the level master's language: index 0 without a master, nullptr when the index
 * lies outside the list.
 */
#include "door_kit/language_text.h"

#include "door_kit/common_script.h"

int current_language() {
    const CommonScript* master = CommonScript::Instance.get();
    return master ? master->current_language : 0;
}

const std::string* text_for_language(const std::vector<std::string>& texts, int language) {
    if (language < 0 || static_cast<std::size_t>(language) >= texts.size()) return nullptr;
    return &texts[static_cast<std::size_t>(language)];
}
