#pragma once
// UiPicture: what the user interface shows in one frame, in drawing order: the texts and
// images of the screen-space canvases (by canvas sorting order, then hierarchy order), then the
// boxes of the GUI pass; and the world-space canvases with their own texts and images. The
// window draws exactly this; headless runs, tests and snapshots read it.
//
// Screen items have rectangles in screen pixels, y down from the top-left corner of the
// screen. Items of a world-space canvas have rectangles in the canvas's own plane: canvas
// units, x right, y up, the origin at the canvas's pivot; the canvas's transform places that
// plane in the world (the point (x, y) is at transform_point((x, y, 0))); there a Rect's
// (x, y) is its lower-left corner.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_enums.h"

namespace nw {

// One laid-out line of a text, in the same space as its item's rectangle: the line's box with
// its top-left corner, its measured width and the line height.
struct PictureLine {
    std::string text;
    Rect rect;
    bool operator==(const PictureLine&) const = default;
};

struct PictureItem {
    enum class Kind { Image, Text, Box };
    Kind kind = Kind::Image;
    int object = 0;          // instance id of the element's object; 0 for GUI boxes
    int world_canvas = -1;   // index into UiPicture::world_canvases, or -1 on the screen
    int sorting_order = 0;   // of its canvas
    Rect rect;
    // Image: the image colour with its button tint and its sprite's flat colour applied;
    // Text: the text colour; Box: the background colour.
    Color color = Color::white();

    // Images.
    std::string sprite;      // the sprite asset's name, empty without one
    std::string texture;     // the sprite's image file, empty for a flat colour
    ImageType image_type = ImageType::Simple;
    ImageFillMethod fill_method = ImageFillMethod::Horizontal;
    float fill = 1;          // 0..1; always 1 for Simple images

    // Texts and boxes.
    std::string text;        // plain text: rich-text tags taken out
    std::string font_file;   // the TrueType file the lines were measured with
    float font_size = 0;     // em size in the item's space (pixels on the screen)
    TextAlignment alignment = TextAlignment::UpperLeft;
    std::vector<PictureLine> lines;  // what is drawn, after wrapping and truncation
    Color text_color = Color::white();  // Box: the colour of its text
    bool operator==(const PictureItem&) const = default;
};

struct PictureWorldCanvas {
    int object = 0;          // instance id of the canvas's object
    int sorting_order = 0;
    Vec3 position;           // world position of the canvas's pivot
    Vec3 rotation;           // world rotation, Euler degrees
    Vec3 scale = Vec3::one();  // world scale
    Rect rect;               // the canvas's own rectangle in its plane (canvas units, y up)
    bool operator==(const PictureWorldCanvas&) const = default;
};

struct UiPicture {
    long long frame = 0;     // the frame that drew it (0: nothing drawn yet)
    int screen_width = 0;
    int screen_height = 0;
    int selected = 0;        // instance id of the selected element's object, 0 for none
    std::vector<PictureItem> items;
    std::vector<PictureWorldCanvas> world_canvases;
    bool operator==(const UiPicture&) const = default;

    // The first text or GUI box on the screen showing exactly `plain_text`, or nullptr.
    const PictureItem* find_text(std::string_view plain_text) const {
        for (const PictureItem& i : items)
            if (i.world_canvas < 0 && i.kind != PictureItem::Kind::Image && i.text == plain_text) return &i;
        return nullptr;
    }
    // The first screen item drawn for the object with that instance id, or nullptr.
    const PictureItem* find_object(int instance_id, PictureItem::Kind kind) const {
        for (const PictureItem& i : items)
            if (i.world_canvas < 0 && i.object == instance_id && i.kind == kind) return &i;
        return nullptr;
    }
    std::vector<const PictureItem*> of_kind(PictureItem::Kind kind) const {
        std::vector<const PictureItem*> out;
        for (const PictureItem& i : items)
            if (i.kind == kind) out.push_back(&i);
        return out;
    }
};

}  // namespace nw
