#pragma once
// UITextTypeWriter: types out the text of the UI text on its object. When created it takes
// the text, empties it and, after 2 seconds of game time, writes it back one character every
// 0.125 seconds. A character is a whole UTF-8 sequence, so accented letters never show half.

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace nw::game {

class UITextTypeWriter : public Component {
    NW_COMPONENT(UITextTypeWriter)

    static constexpr double start_delay = 2;
    static constexpr double character_delay = 0.125;

    void on_create() override;

private:
    Routine type_story();

    Ref<Text> txt;
    std::string story;
};

}  // namespace nw::game
