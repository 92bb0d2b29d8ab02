/*
 * Ties a settings button to one quality level and paints it from the engine's current level.
 * on_create remembers the image's own colour, OnClick only sets the engine's level, and on_frame
 * reads that level back and tints the image. The buttons need no links to each other: a click on
 * one shows on the rest when their next frame runs.
 */
#include "environment/graphics_level.h"

#include "environment/report.h"
#include "platform/render/quality_settings.h"
#include "platform/core/scene_object.h"
#include "platform/ui/image.h"

namespace nw::game {

namespace {

bool is_quality(graphicsLevel level) {
    // Low to High are 0 to 2, so -1 and 3 are refused.
    const int n = static_cast<int>(level);
    return n >= static_cast<int>(graphicsLevel::Low) && n <= static_cast<int>(graphicsLevel::High);
}

}  // namespace

void GraphicsLevel::describe(Describe<GraphicsLevel>& d) {
    d.field("_graphicsLevel", &GraphicsLevel::_graphicsLevel);
    d.state("button", &GraphicsLevel::button);
    d.state("defButtonColor", &GraphicsLevel::defButtonColor);
    d.op("OnClick", &GraphicsLevel::OnClick);
}

void GraphicsLevel::on_create() {
    button = object().get_component<Button>();
    Image* image = button ? button->tinted_graphic() : nullptr;
    if (!image) {
        report_missing(*this, type_name, "no Button with an Image on its object; the button cannot show the active quality");
        return;
    }
    // Has to be read before the first on_frame, which overwrites the image's colour and may leave
    // it grey.
    defButtonColor = image->color;
}

void GraphicsLevel::OnClick() {
    if (is_quality(_graphicsLevel)) QualitySettings::set_level(engine(), static_cast<int>(_graphicsLevel));
}

void GraphicsLevel::on_frame() {
    Button* b = button.get();
    Image* image = b ? b->tinted_graphic() : nullptr;
    if (!image) return;  // reported when created
    // Restoring first is what takes the grey off a button whose quality is no longer the active
    // one.
    image->color = defButtonColor;
    if (is_quality(_graphicsLevel) && QualitySettings::level(engine()) == static_cast<int>(_graphicsLevel))
        image->color = active_color;
}

}  // namespace nw::game
