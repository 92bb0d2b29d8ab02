#pragma once
// Slider: a value between min_value and max_value (whole numbers only when whole_numbers is
// set). Every change invokes OnValueChanged. A tap sets the value from where it lands along
// the slider, left (min_value) to right (max_value). The fill rectangle's right anchor and the
// handle's anchors follow the value, so the picture shows it.

#include "platform/core/event_list.h"
#include "platform/ui/selectable.h"

namespace nw {

class RectTransform;

class Slider : public Selectable {
    NW_COMPONENT(Slider)

    float min_value = 0;
    float max_value = 1;
    bool whole_numbers = false;
    float value = 0;
    Ref<RectTransform> fill_rect;
    Ref<RectTransform> handle_rect;
    EventList OnValueChanged;

    void on_create() override;

    // Clamped to the range and rounded when whole_numbers is set; invokes OnValueChanged when
    // the value changes. A value that is not a number is one error line and changes nothing.
    void set_value(float v);
    // The value as a fraction of the range (0 when the range is empty).
    float normalized_value() const;
    // What set_value would store for `v`.
    float constrained(float v) const;

protected:
    void on_press(std::optional<Vec2> at) override;

private:
    void update_visuals();
};

}  // namespace nw
