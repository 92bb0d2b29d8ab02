/*
 * Keeps an Image's fill usable and fits its rectangle to its sprite. set_fill_amount clamps what
 * it stores, but the field is public and can be written directly, so shown_fill checks the value
 * again when it is read.
 */
#include "platform/ui/image.h"

#include <cmath>

#include "platform/core/engine_context.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace nw {

void Image::describe(Describe<Image>& d) {
    d.field("sprite", &Image::sprite);
    d.field("color", &Image::color);
    d.field("image_type", &Image::image_type);
    d.field("fill_method", &Image::fill_method);
    d.field("fill_amount", &Image::fill_amount);
    d.field("raycast_target", &Image::raycast_target);
    d.op("fill_amount", &Image::set_fill_amount);
    d.op("SetNativeSize", &Image::SetNativeSize);
}

// Called only for its side effect: a missing RectTransform is added and one already there is left
// alone.
void Image::on_create() { RectTransform::of(object()); }

void Image::set_fill_amount(float amount) {
    if (std::isnan(amount)) {
        log::errorf("Scene '{}', object '{}': Image fill amount is not a number; kept {}", scene().name(),
                    object().name(), fill_amount);
        return;
    }
    fill_amount = clamp01(amount);
}

float Image::shown_fill() const {
    if (image_type == ImageType::Simple) return 1;
    // Not a number counts as an empty fill here.
    return std::isnan(fill_amount) ? 0.0f : clamp01(fill_amount);
}

void Image::SetNativeSize() {
    if (!sprite) return;
    // With both anchors at one point, as a new RectTransform has them, size_delta is the whole
    // size.
    RectTransform::of(object()).size_delta = sprite->native_size(engine().assets().dir());
}

}  // namespace nw
