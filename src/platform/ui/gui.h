#pragma once
// The immediate-mode GUI: boxes drawn from a component's on_gui_pass (frame step 6). Each call
// puts one box into this frame's picture, above every canvas, in call order; nothing is kept
// to the next frame. A call outside the GUI pass is one error line and draws nothing.
//
//   void on_gui_pass() override {
//       nw::GuiStyle style;
//       style.font_size = 40;
//       style.alignment = nw::TextAlignment::MiddleCenter;
//       nw::gui::box({x, y, 400, 150}, "Video Not Available", style);
//   }

#include <string_view>

#include "platform/core/color.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_enums.h"

namespace nw {

class Font;

struct GuiStyle {
    static constexpr int default_font_size = 12;

    int font_size = 0;  // 0: default_font_size
    TextAlignment alignment = TextAlignment::UpperCenter;
    Color text_color{0.9f, 0.9f, 0.9f, 1};
    Color background{0.1f, 0.1f, 0.1f, 0.8f};
    bool word_wrap = false;
    float padding = 4;             // between the box's edges and its text, in pixels
    const Font* font = nullptr;    // none: the built-in font
};

namespace gui {

// A box at `screen_rect` (pixels, y down from the top-left of the screen) with `text` inside.
void box(Rect screen_rect, std::string_view text, const GuiStyle& style = {});

}  // namespace gui
}  // namespace nw
