#pragma once
// Text: a UI text drawn in its object's rectangle. Added to an object without a RectTransform,
// it gives the object one of 160 x 30. With `rich_text` the tags <b>, <i>, <color=...> and
// <size=...> are markup: measured and shown without them (styles are not drawn yet).
// Hidden while its text is empty or its colour's alpha is 0.

#include <string>

#include "platform/core/asset.h"
#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/ui/font.h"
#include "platform/ui/ui_enums.h"

namespace nw {

class Text : public Component {
    NW_COMPONENT(Text)

    static constexpr Vec2 default_size{160, 30};
    static constexpr Color default_color{0.196f, 0.196f, 0.196f, 1};

    std::string text;
    AssetRef<Font> font;  // none: the built-in font
    int font_size = 14;
    float line_spacing = 1;
    TextAlignment alignment = TextAlignment::UpperLeft;
    HorizontalOverflow horizontal_overflow = HorizontalOverflow::Wrap;
    VerticalOverflow vertical_overflow = VerticalOverflow::Truncate;
    bool rich_text = true;
    Color color = default_color;
    bool raycast_target = true;

    void on_create() override;

    void set_text(const std::string& value) { text = value; }
    void set_font_size(int size) { font_size = size; }
    // The text as shown: without markup when rich_text is on.
    std::string plain_text() const;
    // The same into `out`, which keeps its storage.
    void plain_text(std::string& out) const;
};

}  // namespace nw
