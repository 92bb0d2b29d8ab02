#pragma once
// Toggle: an on/off switch. A press flips `is_on`; every change invokes OnValueChanged. Its
// `graphic` (a check mark) is drawn only while it is on.

#include "platform/core/event_list.h"
#include "platform/ui/selectable.h"

namespace nw {

class Toggle : public Selectable {
    NW_COMPONENT(Toggle)

    bool is_on = true;
    Ref<Image> graphic;
    EventList OnValueChanged;

    // Invokes OnValueChanged when the value changes.
    void set_is_on(bool value);
    // Sets the value without invoking the list.
    void set_is_on_without_notify(bool value) { is_on = value; }

protected:
    void on_press(std::optional<Vec2> at) override;
};

}  // namespace nw
