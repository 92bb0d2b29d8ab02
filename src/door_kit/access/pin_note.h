#pragma once
// PINNote: a readable note in the level. Before its first frame it writes, into its UI text,
// the phrase for the level master's current language, a line break and one PIN of the
// registry with the last character hidden behind an underscore ("1 2 3  _"). Written once.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace nw::game {

class PINNote : public nw::Component {
    NW_COMPONENT(PINNote)

    std::vector<std::string> note_phrase;  // one per language
    int pin_id = 0;                        // index into the registry's level_pins
    nw::Ref<nw::Text> note_text_component;

    // The PIN's digit line: each character but the last followed by a space, then " _".
    static std::string digit_line(const std::string& pin);

    void on_start() override;
};

}  // namespace nw::game
