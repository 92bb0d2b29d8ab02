#include "environment/color_change.h"

#include <algorithm>

#include "environment/report.h"
#include "game_flow/hint_canvas.h"
#include "platform/core/scene_object.h"

namespace nw::game {

void ColorChange::describe(Describe<ColorChange>& d) {
    d.field("taskNum", &ColorChange::taskNum);
    d.state("myColor", &ColorChange::myColor);
    d.op("ChangeMyColor", &ColorChange::ChangeMyColor);
}

void ColorChange::on_start() { taskNum = sibling_index(); }

void ColorChange::ChangeMyColor() {
    // Hint entries stay hidden until their hint is revealed, and a hidden entry has had no
    // first frame: its task number is still the scene's. Take the place in the list now, so a
    // task done before its hint showed ticks its own entry, not the first one.
    if (!started()) taskNum = sibling_index();
    // The hint screen is usually closed while the player completes tasks, so a switched-off
    // screen counts too.
    HintCanvas* hints = object().get_component_in_parent<HintCanvas>();
    if (!hints) {
        report_missing(*this, type_name, "no HintCanvas on its object or above it; the task is not ticked");
        return;
    }
    hints->TaskedCompleted(taskNum);
}

int ColorChange::sibling_index() const {
    const SceneObject* parent = object().parent();
    if (!parent) return 0;  // a root object is the first of its own list
    const auto& siblings = parent->children();
    auto it = std::find(siblings.begin(), siblings.end(), &object());
    return static_cast<int>(it - siblings.begin());
}

}  // namespace nw::game
