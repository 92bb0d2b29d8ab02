#pragma once
// GraphicsLevel: one quality button of the settings screen. A click selects its quality; each
// frame the button of the active quality shows grey and the others their own colour.

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/enum_info.h"
#include "platform/core/ref.h"
#include "platform/ui/selectable.h"

namespace nw::game {

// The value is also the engine's quality level.
enum class graphicsLevel { Low, Medium, High };

class GraphicsLevel : public Component {
    NW_COMPONENT(GraphicsLevel)

    // The colour of the active quality's button.
    static constexpr Color active_color{0.458f, 0.458f, 0.458f, 1};

    graphicsLevel _graphicsLevel = graphicsLevel::Low;

    // Bound to the button's click: sets the engine's quality to this button's level; a level
    // outside Low..High changes nothing.
    void OnClick();

    void on_create() override;
    void on_frame() override;

private:
    Ref<Button> button;
    Color defButtonColor;
};

}  // namespace nw::game

NW_ENUM_NAMES(nw::game::graphicsLevel, "Low", "Medium", "High");
