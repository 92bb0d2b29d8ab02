/*
 * Writes a note that shows a PIN except for its last character. on_start finds the PIN in the
 * registry by pin_id, picks the phrase for the current language and sets the text. It relies on
 * the registry's on_create having run, because random PINs are drawn there. A missing registry or
 * a pin_id out of range leaves the text alone, while a missing master or phrase still lets the
 * digits appear.
 */
#include "door_kit/access/pin_note.h"

#include "door_kit/access/level_pins_handler.h"
#include "door_kit/doors/common_script.h"
#include "door_kit/hud/language_text.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace nw::game {

void PINNote::describe(nw::Describe<PINNote>& d) {
    d.field("note_phrase", &PINNote::note_phrase);
    d.field("pin_id", &PINNote::pin_id);
    d.field("note_text_component", &PINNote::note_text_component);
    d.relies_on_instance<LEVEL_pins_handler>();
}

// "1234" first becomes "1 2 3 4 ", loses its last two characters and ends as "1 2 3  _". A single
// digit gives just " _".
std::string PINNote::digit_line(const std::string& pin) {
    std::string line;
    for (char c : pin) {
        line.push_back(c);
        line.push_back(' ');
    }
    // Drop the last character and its space; an empty PIN has nothing to drop.
    if (line.size() >= 2) line.resize(line.size() - 2);
    return line + " _";
}

void PINNote::on_start() {
    LEVEL_pins_handler* registry = LEVEL_pins_handler::Instance.get();
    if (!registry) {
        nw::log::errorf("PINNote on '{}': there is no PIN registry in the level; the note stays as it is",
                        object().name());
        return;
    }
    if (pin_id < 0 || static_cast<std::size_t>(pin_id) >= registry->level_pins.size()) {
        nw::log::errorf("PINNote on '{}': pin_id {} is outside the registry's {} PINs; the note stays as it is",
                        object().name(), pin_id, registry->level_pins.size());
        return;
    }
    const std::string& pin = registry->level_pins[static_cast<std::size_t>(pin_id)].pin;
    if (pin.empty())
        nw::log::errorf("PINNote on '{}': PIN {} is empty; the note shows only the hidden character",
                        object().name(), pin_id);

    int language = 0;
    if (CommonScript* master = CommonScript::Instance.get()) language = master->current_language;
    else nw::log::errorf("PINNote on '{}': no level master; the phrase of language 0 is used", object().name());
    // Stays empty when no phrase fits, so the note then begins with the line break and the digits
    // follow.
    std::string phrase;
    if (const std::string* in_language = text_for_language(note_phrase, language)) phrase = *in_language;
    else
        nw::log::errorf("PINNote on '{}': no phrase for language {} ({} given); the phrase is left out",
                        object().name(), language, note_phrase.size());

    note_text_component->set_text(phrase + "\n" + digit_line(pin));
}

}  // namespace nw::game
