/*
 * Moves the label's text into `story` and lets a routine append it back piece by piece. `story` is
 * a member, so the text is still there each time the routine resumes after a wait.
 */
#include "environment/ui_text_type_writer.h"

#include "environment/report.h"
#include "platform/core/scene_object.h"

namespace nw::game {

namespace {

// Bytes of the UTF-8 sequence that starts at `lead` (1 for a stray continuation byte).
size_t sequence_length(unsigned char lead) {
    // Tested from the highest lead byte down, so each test needs only a lower bound: 0xC3, which
    // starts "é", fails the first two and gives 2.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

void UITextTypeWriter::describe(Describe<UITextTypeWriter>& d) {
    d.state("txt", &UITextTypeWriter::txt);
    d.state("story", &UITextTypeWriter::story);
}

void UITextTypeWriter::on_create() {
    txt = object().get_component<Text>();
    if (!txt) {
        report_missing(*this, type_name, "no Text on its object; nothing to type");
        return;
    }
    story = txt->text;
    txt->text.clear();
    start_routine(type_story());
}

Routine UITextTypeWriter::type_story() {
    co_await wait_seconds(start_delay);
    for (size_t i = 0; i < story.size();) {
        // The minimum keeps a sequence cut off at the end of the text within `story`. It is at
        // least 1, so the loop always advances.
        const size_t n = std::min(sequence_length(static_cast<unsigned char>(story[i])), story.size() - i);
        txt->text += story.substr(i, n);
        i += n;
        co_await wait_seconds(character_delay);
    }
}

}  // namespace nw::game
