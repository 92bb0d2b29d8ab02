/*
 * Describes the layout fields and gives UI components one way to get their object's rectangle,
 * adding it on first need.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/scene_object.h"

namespace nw {

void RectTransform::describe(Describe<RectTransform>& d) {
    d.field("anchor_min", &RectTransform::anchor_min);
    d.field("anchor_max", &RectTransform::anchor_max);
    d.field("pivot", &RectTransform::pivot);
    d.field("anchored_position", &RectTransform::anchored_position);
    d.field("size_delta", &RectTransform::size_delta);
}

RectTransform& RectTransform::of(SceneObject& object, Vec2 size) {
    // An existing rectangle is returned unchanged and `size` is then ignored, so layout set
    // earlier survives a later call.
    if (RectTransform* existing = object.get_component<RectTransform>()) return *existing;
    RectTransform* added = object.add_component<RectTransform>();
    added->size_delta = size;
    return *added;
}

}  // namespace nw
