#pragma once
// Image: a UI picture filling its object's rectangle: its sprite (none: a plain rectangle)
// tinted by `color`. A Filled image shows the part `fill_amount` (0..1) gives, from the left
// (Horizontal), from the bottom (Vertical) or clockwise from the top (Radial360). Added to an
// object without a RectTransform, it gives the object one of 100 x 100. Hidden while its
// colour's alpha is 0; taps stop at it while `raycast_target` is on, seen or not.

#include "platform/core/asset.h"
#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_enums.h"

namespace nw {

class Image : public Component {
    NW_COMPONENT(Image)

    AssetRef<Sprite> sprite;
    Color color = Color::white();
    ImageType image_type = ImageType::Simple;
    ImageFillMethod fill_method = ImageFillMethod::Horizontal;
    float fill_amount = 1;
    bool raycast_target = true;

    void on_create() override;

    // Clamped to 0..1; a value that is not a number is one error line and leaves it as it is.
    void set_fill_amount(float amount);
    // What is drawn: fill_amount clamped to 0..1 for a Filled image, 1 for a Simple one.
    float shown_fill() const;
    // Sizes the rectangle to the sprite's own size (nothing without a sprite).
    void SetNativeSize();
};

}  // namespace nw
