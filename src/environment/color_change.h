#pragma once
// ColorChange: lets a task entry of the hint list report itself as done. The entry's task
// number is its place among its siblings (the first entry is task 0), taken before its first
// frame; ChangeMyColor hands it to the nearest HintCanvas on the entry or above it, which
// ticks the entry off. Bind ChangeMyColor to whatever completes the task.

#include "platform/core/color.h"
#include "platform/core/component.h"

namespace nw::game {

class ColorChange : public Component {
    NW_COMPONENT(ColorChange)

    int taskNum = 0;  // overwritten with the sibling index before the first frame

    // Reports task `taskNum` as completed to the hint screen above.
    void ChangeMyColor();

    void on_start() override;

private:
    int sibling_index() const;

    Color myColor;  // nothing reads it
};

}  // namespace nw::game
