/*
 * Finds the level master's language index and uses such an index to pick from a list of texts.
 */
#include "door_kit/hud/language_text.h"

#include "door_kit/doors/common_script.h"

namespace nw::game {

const std::vector<std::string>& language_names() {
    static const std::vector<std::string> names = {"English", "Deutsch"};
    return names;
}

int current_language() {
    const CommonScript* master = CommonScript::Instance.get();
    return master ? master->current_language : 0;
}

const std::string* text_for_language(const std::vector<std::string>& texts, int language) {
    // The sign test must precede the cast, which would turn -1 into a huge index. With two texts,
    // language 2 gives nullptr.
    if (language < 0 || static_cast<std::size_t>(language) >= texts.size()) return nullptr;
    return &texts[static_cast<std::size_t>(language)];
}

}  // namespace nw::game
