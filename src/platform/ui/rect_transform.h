#pragma once
// RectTransform: the rectangle of a user-interface element inside its parent's rectangle. A
// scene object with one is a UI element; it draws when it sits under a canvas.
//
// Coordinates are canvas units, x right and y up. The anchors are fractions of the parent's
// rectangle (0, 0 its lower-left corner, 1, 1 its upper-right); the element's size is the
// anchor box's size plus `size_delta`, and its pivot (a fraction of its own rectangle) sits at
// the anchor box's point at `pivot` plus `anchored_position`. The object's Transform local
// scale (x and y; z is ignored) scales the element and its children about the pivot. The
// Transform's position and rotation play no part in layout.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nw {

class RectTransform : public Component {
    NW_COMPONENT(RectTransform)

    static constexpr Vec2 default_size{100, 100};

    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchored_position;
    Vec2 size_delta = default_size;

    // The object's rectangle transform; one of size `size` (centred on the parent) is added
    // when it has none.
    static RectTransform& of(SceneObject& object, Vec2 size = default_size);

    // Anchors both corners at one point, so the size is size_delta alone.
    void set_anchor(Vec2 point) { anchor_min = anchor_max = point; }
};

}  // namespace nw
