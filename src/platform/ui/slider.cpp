#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace nw {

void Slider::describe(Describe<Slider>& d) {
    d.base<Selectable>();
    d.field("min_value", &Slider::min_value);
    d.field("max_value", &Slider::max_value);
    d.field("whole_numbers", &Slider::whole_numbers);
    d.field("value", &Slider::value);
    d.field("fill_rect", &Slider::fill_rect);
    d.field("handle_rect", &Slider::handle_rect);
    d.field("OnValueChanged", &Slider::OnValueChanged);
    d.op("value", &Slider::set_value);
}

void Slider::on_create() {
    // Scene data may hold a value outside the range: it is brought into it without a call.
    value = std::isnan(value) ? constrained(min_value) : constrained(value);
    update_visuals();
}

float Slider::constrained(float v) const {
    const float lo = std::min(min_value, max_value);
    const float hi = std::max(min_value, max_value);
    const float c = clamp(v, lo, hi);
    if (!whole_numbers) return c;
    // The nearest whole number inside the range (the nearest at all when none is inside).
    float r = std::round(c);
    if (r < lo && std::ceil(lo) <= hi) r = std::ceil(lo);
    if (r > hi && std::floor(hi) >= lo) r = std::floor(hi);
    return r;
}

void Slider::set_value(float v) {
    if (std::isnan(v)) {
        log::errorf("Scene '{}', object '{}': Slider value is not a number; kept {}", scene().name(), object().name(),
                    value);
        return;
    }
    const float c = constrained(v);
    if (c == value) return;
    value = c;
    update_visuals();
    OnValueChanged.invoke();
}

float Slider::normalized_value() const {
    const float range = max_value - min_value;
    if (!(std::fabs(range) > 0)) return 0;
    return clamp01((value - min_value) / range);
}

void Slider::on_press(std::optional<Vec2> at) {
    if (!at) return;  // a click by name has no place along the slider
    set_value(lerp_unclamped(min_value, max_value, clamp01(at->x)));
}

void Slider::update_visuals() {
    const float t = normalized_value();
    if (RectTransform* fill = fill_rect.get()) fill->anchor_max.x = t;
    if (RectTransform* handle = handle_rect.get()) handle->anchor_min.x = handle->anchor_max.x = t;
}

}  // namespace nw
