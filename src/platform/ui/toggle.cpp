/*
 * Flips a stored flag on each press and tells listeners after it has changed.
 */
#include "platform/ui/toggle.h"

#include "platform/ui/image.h"

namespace nw {

void Toggle::describe(Describe<Toggle>& d) {
    d.base<Selectable>();
    d.field("is_on", &Toggle::is_on);
    d.field("graphic", &Toggle::graphic);
    d.field("OnValueChanged", &Toggle::OnValueChanged);
    d.op("isOn", &Toggle::set_is_on);
}

void Toggle::set_is_on(bool value) {
    // Stops a listener that sets the same value again from invoking the list without end.
    if (is_on == value) return;
    is_on = value;
    OnValueChanged.invoke();
}

void Toggle::on_press(std::optional<Vec2>) { set_is_on(!is_on); }

}  // namespace nw
