/*
 * Plays a scripted conversation by showing two dialog boxes in turn, each line for a fixed time.
 * StartStoryDialog maps dialogNumber to one of five routines, which all run exchange() with a
 * different number of line pairs. The boxes start hidden in on_enable, and the next button appears
 * once the last line has had its time.
 */
#include "game_flow/story_mode.h"

#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

namespace nw::game {

void StoryMode::describe(nw::Describe<StoryMode>& d) {
    d.field("dialogNumber", &StoryMode::dialogNumber);
    d.field("dialog_A_Text_1", &StoryMode::dialog_A_Text_1);
    d.field("dialog_B_Text_1", &StoryMode::dialog_B_Text_1);
    d.field("dialog_A_Text_2", &StoryMode::dialog_A_Text_2);
    d.field("dialog_B_Text_2", &StoryMode::dialog_B_Text_2);
    d.field("dialog_A_Text_3", &StoryMode::dialog_A_Text_3);
    d.field("dialog_B_Text_3", &StoryMode::dialog_B_Text_3);
    d.field("dialog_A_Text_4", &StoryMode::dialog_A_Text_4);
    d.field("dialog_B_Text_4", &StoryMode::dialog_B_Text_4);
    d.field("dialog_A_Text_5", &StoryMode::dialog_A_Text_5);
    d.field("dialog_B_Text_5", &StoryMode::dialog_B_Text_5);
    d.field("delayTime", &StoryMode::delayTime);
    d.field("dialogBoxA", &StoryMode::dialogBoxA);
    d.field("dialogBoxB", &StoryMode::dialogBoxB);
    d.field("dialogTxtA", &StoryMode::dialogTxtA);
    d.field("dialogTxtB", &StoryMode::dialogTxtB);
    d.field("nextBtn", &StoryMode::nextBtn);
    d.field("onStartEvnt", &StoryMode::onStartEvnt);
    d.op("StartStoryDialog", &StoryMode::StartStoryDialog);
    d.op("OneDialogs", &StoryMode::OneDialogs);
    d.op("TwoDialog", &StoryMode::TwoDialog);
    d.op("ThreeDialog", &StoryMode::ThreeDialog);
    d.op("FourDialog", &StoryMode::FourDialog);
    d.op("FiveDialog", &StoryMode::FiveDialog);
}

// The boxes are hidden before the event fires, so an entry that starts the dialog is not undone by
// the hiding.
void StoryMode::on_enable() {
    dialogBoxB->set_active(false);
    dialogBoxA->set_active(false);
    onStartEvnt.invoke();
}

std::vector<StoryMode::ShownLine> StoryMode::shown_lines() const {
    std::vector<ShownLine> lines;
    auto add = [&](const nw::Ref<nw::SceneObject>& box, const nw::Ref<nw::Text>& text) {
        // A line counts only if its box is visible, parents included; unset references are
        // skipped, so this can be called on a partly wired component. The order is A, then B.
        if (box && text && box->active_in_hierarchy()) lines.push_back({box->name(), text->text});
    };
    add(dialogBoxA, dialogTxtA);
    add(dialogBoxB, dialogTxtB);
    return lines;
}

void StoryMode::StartStoryDialog() {
    switch (dialogNumber) {
        case 1: start_routine(OneDialogs()); break;
        case 2: start_routine(TwoDialog()); break;
        case 3: start_routine(ThreeDialog()); break;
        case 4: start_routine(FourDialog()); break;
        case 5: start_routine(FiveDialog()); break;
        // A number outside 1 to 5 starts nothing, so the boxes stay as they are and the next
        // button is not shown from here.
        default: break;
    }
}

// These five are ordinary functions that hand back exchange()'s routine, giving each length a name
// that describe() can register.
nw::Routine StoryMode::OneDialogs() { return exchange(1); }
nw::Routine StoryMode::TwoDialog() { return exchange(2); }
nw::Routine StoryMode::ThreeDialog() { return exchange(3); }
nw::Routine StoryMode::FourDialog() { return exchange(4); }
nw::Routine StoryMode::FiveDialog() { return exchange(5); }

// Here k counts from 1 and must lie in 1 to max_pairs, as there is no range check. The array holds
// pointers, so no text is copied, and the returned reference is to the component's own field.
const std::string& StoryMode::line_a(int k) const {
    const std::string* lines[max_pairs] = {&dialog_A_Text_1, &dialog_A_Text_2, &dialog_A_Text_3, &dialog_A_Text_4,
                                           &dialog_A_Text_5};
    return *lines[k - 1];
}

const std::string& StoryMode::line_b(int k) const {
    const std::string* lines[max_pairs] = {&dialog_B_Text_1, &dialog_B_Text_2, &dialog_B_Text_3, &dialog_B_Text_4,
                                           &dialog_B_Text_5};
    return *lines[k - 1];
}

// With pairs = 2 and a delayTime of 3, the lines run A1, B1, A2, B2 for 3 seconds each, about 12
// seconds in all. A longer dialog begins with the same pairs as a shorter one.
nw::Routine StoryMode::exchange(int pairs) {
    for (int k = 1; k <= pairs; ++k) {
        dialogBoxB->set_active(false);
        dialogBoxA->set_active(true);
        dialogTxtA->set_text(line_a(k));
        // Real time keeps the conversation moving even while the game is frozen. The delay is read
        // again at each wait, so a change to delayTime applies from the next line on.
        co_await nw::wait_real_seconds(delayTime);

        dialogBoxB->set_active(true);
        dialogBoxA->set_active(false);
        dialogTxtB->set_text(line_b(k));
        co_await nw::wait_real_seconds(delayTime);
    }
    // Reached only after B's last wait, so the final line gets its full time before both boxes
    // close.
    dialogBoxB->set_active(false);
    dialogBoxA->set_active(false);
    nextBtn->set_active(true);
}

}  // namespace nw::game
