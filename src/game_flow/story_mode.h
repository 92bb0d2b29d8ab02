#pragma once
// StoryMode: one exchange of one to five pairs of lines between two speakers. Speaker A's box
// and speaker B's box take turns on screen, each line for `delayTime` seconds of real time (so
// an exchange goes on while the game is frozen); afterwards both boxes hide and `nextBtn`
// shows. Enabling the component hides both boxes and invokes `onStartEvnt`, whose bindings
// usually call StartStoryDialog.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/ref.h"

namespace nw {
class SceneObject;
class Text;
}  // namespace nw

namespace nw::game {

class StoryMode : public nw::Component {
    NW_COMPONENT(StoryMode)

    static constexpr int max_pairs = 5;

    int dialogNumber = 0;  // pairs to play, 1 to 5; any other value plays nothing
    std::string dialog_A_Text_1;
    std::string dialog_B_Text_1;
    std::string dialog_A_Text_2;
    std::string dialog_B_Text_2;
    std::string dialog_A_Text_3;
    std::string dialog_B_Text_3;
    std::string dialog_A_Text_4;
    std::string dialog_B_Text_4;
    std::string dialog_A_Text_5;
    std::string dialog_B_Text_5;
    float delayTime = 3;  // seconds of real time per line
    nw::Ref<nw::SceneObject> dialogBoxA;
    nw::Ref<nw::SceneObject> dialogBoxB;
    nw::Ref<nw::Text> dialogTxtA;
    nw::Ref<nw::Text> dialogTxtB;
    nw::Ref<nw::SceneObject> nextBtn;
    nw::EventList onStartEvnt;

    // Starts the exchange of `dialogNumber` pairs on this component. A second call while one
    // runs starts another next to it; both write to the same boxes.
    void StartStoryDialog();
    nw::Routine OneDialogs();
    nw::Routine TwoDialog();
    nw::Routine ThreeDialog();
    nw::Routine FourDialog();
    nw::Routine FiveDialog();

    void on_enable() override;

    // The line a box shows now, with its speaker: the name of the box's object. For subtitles;
    // empty while neither box is up (an unset box or text shows nothing).
    struct ShownLine {
        std::string speaker;
        std::string text;
    };
    std::vector<ShownLine> shown_lines() const;

private:
    // Speaker A's and B's lines of pair k (1 to 5).
    const std::string& line_a(int k) const;
    const std::string& line_b(int k) const;
    nw::Routine exchange(int pairs);
};

}  // namespace nw::game
