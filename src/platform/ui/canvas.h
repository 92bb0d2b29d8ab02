#pragma once
// Canvas: the root of a user-interface tree. Every UI element (an object with a
// RectTransform) below it draws on it. Screen-space canvases cover the screen and draw in
// sorting order (higher on top; equal orders in hierarchy order); a world-space canvas is a
// flat panel that its transform places in the world, sized by its own RectTransform.
// A disabled canvas hides everything on it. A canvas below another canvas is part of that
// canvas (its own sorting order is not used).
//
// CanvasScaler: how many screen pixels one canvas unit covers on a screen-space canvas.
// ConstantPixelSize uses `scale_factor`; ScaleWithScreenSize compares the screen with
// `reference_resolution`: MatchWidthOrHeight blends the width ratio (0) and the height ratio
// (1) geometrically, Expand takes the smaller ratio, Shrink the larger.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_enums.h"

namespace nw {

class Canvas : public Component {
    NW_COMPONENT(Canvas)

    CanvasRenderMode render_mode = CanvasRenderMode::ScreenSpaceOverlay;
    int sorting_order = 0;

    void on_create() override;
    void on_enable() override;
    void on_disable() override;

    void set_sorting_order(int order) { sorting_order = order; }
    bool is_world_space() const { return render_mode == CanvasRenderMode::WorldSpace; }
    // False for a canvas below another canvas.
    bool is_root() const;

    // Enabled canvases on active objects, of every scene, in the order they became live.
    static const std::vector<Ref<Canvas>>& live();
};

class CanvasScaler : public Component {
    NW_COMPONENT(CanvasScaler)

    static constexpr Vec2 default_reference{800, 600};

    UiScaleMode ui_scale_mode = UiScaleMode::ConstantPixelSize;
    float scale_factor = 1;
    Vec2 reference_resolution = default_reference;
    ScreenMatchMode screen_match_mode = ScreenMatchMode::MatchWidthOrHeight;
    float match_width_or_height = 0;

    // Screen pixels per canvas unit on a screen of that size. A scale factor or reference
    // resolution that is not above 0 is one error line (once per scaler) and uses 1, or
    // 800 x 600.
    float factor_for(int screen_width, int screen_height) const;

private:
    mutable bool reported_ = false;
};

}  // namespace nw
