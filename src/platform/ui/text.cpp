#include "platform/ui/text.h"

#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_layout.h"

namespace nw {

void Text::describe(Describe<Text>& d) {
    d.field("text", &Text::text);
    d.field("font", &Text::font);
    d.field("font_size", &Text::font_size, 14);
    d.field("line_spacing", &Text::line_spacing, 1.0f);
    d.field("alignment", &Text::alignment, TextAlignment::UpperLeft);
    d.field("horizontal_overflow", &Text::horizontal_overflow, HorizontalOverflow::Wrap);
    d.field("vertical_overflow", &Text::vertical_overflow, VerticalOverflow::Truncate);
    d.field("rich_text", &Text::rich_text, true);
    d.field("color", &Text::color, default_color);
    d.field("raycast_target", &Text::raycast_target, true);
    d.op("text", &Text::set_text);
    d.op("font_size", &Text::set_font_size);
}

void Text::on_create() { RectTransform::of(object(), default_size); }

std::string Text::plain_text() const { return rich_text ? strip_rich_text(text) : text; }

}  // namespace nw
