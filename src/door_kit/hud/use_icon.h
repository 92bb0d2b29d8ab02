#pragma once
// UseIcon: the "this can be used" picture in the middle of the screen, shown and hidden from
// event lists (a ray-interactable's CanSee / CantSee). Each icon is a fresh overlay canvas
// (sorting order 0, below HUD messages) with one UI image in the level master's centre box.
// One icon at a time across every UseIcon: `current_image` holds the root of the icon on
// screen, and showing an icon removes the one before. It never times out.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/sprite.h"

namespace nw {
class Image;
class RectTransform;
class SceneObject;
}  // namespace nw

namespace nw::game {

class UseIcon : public nw::Component {
    NW_COMPONENT(UseIcon)

    // Root (canvas) of the icon on screen, shared by every UseIcon; destroyed reads absent.
    static inline nw::Ref<nw::SceneObject> current_image;

    nw::AssetRef<nw::Sprite> use_image;  // none: a plain rectangle
    float scale = 1;                     // uniform scale of the picture

    // Removes the icon on screen at once, then shows this one; visible from the next frame.
    void ShowUseImage();
    // Removes the icon on screen at once, whoever showed it; none on screen: nothing happens.
    void HideUseImage();

    // A new root object with an overlay canvas (order 0) and a scale-with-screen scaler.
    nw::SceneObject* CreateCanvas();
    // The rectangle of a new child of `parent` carrying a UI image.
    nw::RectTransform* CreateImage(nw::SceneObject* parent);

private:
    // Waits for the end of the frame, then enables the image if it still exists.
    nw::Routine image_enable(nw::Ref<nw::Image> image);
};

}  // namespace nw::game
