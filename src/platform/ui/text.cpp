/*
 * Gives a text its rectangle and supplies the string to show, with or without markup. The `text`
 * field keeps its tags; they are taken out on each plain_text call, so toggling rich_text takes
 * effect at the next one.
 */
#include "platform/ui/text.h"

#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_layout.h"

namespace nw {

void Text::describe(Describe<Text>& d) {
    d.field("text", &Text::text);
    d.field("font", &Text::font);
    d.field("font_size", &Text::font_size);
    d.field("line_spacing", &Text::line_spacing);
    d.field("alignment", &Text::alignment);
    d.field("horizontal_overflow", &Text::horizontal_overflow);
    d.field("vertical_overflow", &Text::vertical_overflow);
    d.field("rich_text", &Text::rich_text);
    d.field("color", &Text::color);
    d.field("raycast_target", &Text::raycast_target);
    d.op("text", &Text::set_text);
    d.op("font_size", &Text::set_font_size);
}

// default_size is this class's own 160 x 30, which hides the 100 x 100 of RectTransform.
void Text::on_create() { RectTransform::of(object(), default_size); }

std::string Text::plain_text() const { return rich_text ? strip_rich_text(text) : text; }

void Text::plain_text(std::string& out) const {
    if (rich_text)
        strip_rich_text(text, out);
    else
        out = text;
}

}  // namespace nw
