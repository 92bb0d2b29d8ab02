/*
 * Builds the icon anew at each show and takes it down by destroying its root. ShowUseImage removes
 * the previous icon, builds canvas and image, then sets anchors, sprite and scale while the image
 * is disabled. It records the root in current_image, which is all HideUseImage needs, and a
 * routine enables the image at the end of the frame.
 */
#include "door_kit/hud/use_icon.h"

#include "door_kit/doors/common_script.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace nw::game {

void UseIcon::describe(nw::Describe<UseIcon>& d) {
    d.field("use_image", &UseIcon::use_image);
    d.field("scale", &UseIcon::scale);
    d.op("ShowUseImage", &UseIcon::ShowUseImage);
    d.op("HideUseImage", &UseIcon::HideUseImage);
    d.op("CreateCanvas", &UseIcon::CreateCanvas);
    d.op("CreateImage", &UseIcon::CreateImage);
    d.relies_on_instance<CommonScript>();  // the icon's anchors
}

nw::SceneObject* UseIcon::CreateCanvas() {
    nw::SceneObject* root = scene().create_object("UseIcon");
    // Sorting order stays at the canvas default (0).
    root->add_component<nw::Canvas>()->render_mode = nw::CanvasRenderMode::ScreenSpaceOverlay;
    auto* scaler = root->add_component<nw::CanvasScaler>();
    scaler->ui_scale_mode = nw::UiScaleMode::ScaleWithScreenSize;
    scaler->screen_match_mode = nw::ScreenMatchMode::Expand;
    return root;
}

nw::RectTransform* UseIcon::CreateImage(nw::SceneObject* parent) {
    nw::SceneObject* child = scene().create_object("UseIconImage", parent);
    child->transform().set_local_position({0, 0, 0});
    child->add_component<nw::Image>();
    return &nw::RectTransform::of(*child);
}

void UseIcon::ShowUseImage() {
    // The old root goes before the new one is built, so two icons never share the screen.
    if (nw::SceneObject* old = current_image.get()) scene().destroy(*old);

    nw::SceneObject* root = CreateCanvas();
    nw::RectTransform* rect = CreateImage(root);
    // A missing master costs only the placement: the icon is still built and shown.
    if (CommonScript* master = CommonScript::Instance.get()) {
        rect->anchor_min = master->center_Min;
        rect->anchor_max = master->center_Max;
    } else {
        nw::log::errorf("ERROR: UseIcon on '{}' found no level master; the icon keeps its default anchors",
                        object().name());
    }

    auto* image = rect->object().get_component<nw::Image>();
    if (!image) {  // CreateImage adds it; only a hook that removed it at once leaves none
        nw::log::errorf("ERROR: UseIcon on '{}': the icon lost its image; nothing is shown", object().name());
        scene().destroy(*root);
        return;
    }
    // Hidden for the rest of this frame; image_enable shows it once it is laid out.
    image->set_enabled(false);
    image->sprite = use_image;
    // The picture is flat, so only x and y carry the scale: 2 gives {2, 2, 0}.
    rect->object().transform().set_local_scale({scale, scale, 0});

    // Recorded only once the image is known to exist; the failure path above destroys its own root
    // and leaves nothing to hide.
    current_image = root;
    start_routine(image_enable(nw::Ref<nw::Image>(image)));
}

void UseIcon::HideUseImage() {
    if (nw::SceneObject* current = current_image.get()) scene().destroy(*current);
}

nw::Routine UseIcon::image_enable(nw::Ref<nw::Image> image) {
    // The icon may be hidden or replaced during this wait, so the image is held by Ref and looked
    // up again afterwards.
    co_await nw::end_of_frame();
    if (nw::Image* i = image.get()) i->set_enabled(true);
}

}  // namespace nw::game
