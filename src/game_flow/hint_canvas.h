#pragma once
// HintCanvas: the level's task hints. Each enabling writes the status line ("Hint: 1/3") and
// reveals the next hint; each unlock reward (a rewarded video watched while the screen is
// enabled) reveals one more; the hint button hides once every hint shows. A completed task
// ticks its entry (the toggle on the entry's first child) and moves the hint cursor past it.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/notification.h"
#include "platform/core/ref.h"

namespace nw {
class SceneObject;
class Text;
}  // namespace nw

namespace nw::game {

class HintCanvas : public nw::Component {
    NW_COMPONENT(HintCanvas)

    nw::Ref<nw::Text> headerText;
    nw::Ref<nw::Text> TaskStatusText;
    nw::Ref<nw::SceneObject> hintBtn;
    int currentHint = 0;
    int totalTask = 0;
    std::vector<nw::Ref<nw::SceneObject>> hintTextString;

    // Writes the status line, then reveals the next hint.
    void InatializingValues();
    // Reveals the next hint, if one is left.
    void ShowHint();
    // Asks the ads facade for an unlock rewarded video.
    void WatchVideoForHint();
    // Marks task `num` done and puts the cursor just after it.
    void TaskedCompleted(int num);

    void on_enable() override;
    void on_disable() override;

private:
    void write_status(int shown);
    nw::SceneObject* entry(int index, const char* operation);
    nw::Notification<>::Id reward_subscription_ = 0;
};

}  // namespace nw::game
