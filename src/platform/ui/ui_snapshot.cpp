// The user interface's section of a scene snapshot: the last picture drawn ("screen").

#include "platform/ui/ui_system.h"

#include <nlohmann/json.hpp>

namespace nw {

namespace {

using json = nlohmann::json;

json vec3_json(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
// A rectangle is written as x, y, width, height in its item's own space, so y is the top edge for
// a screen item and the bottom edge for one on a world-space canvas.
json rect_json(const Rect& r) { return json::array({r.x, r.y, r.width, r.height}); }
json color_json(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }
// An id of 0 means no object and becomes null, so a reader cannot take it for a real id.
json id_json(int instance_id) { return instance_id ? json(instance_id) : json(nullptr); }

// Only the wording of the laid-out lines is kept; their boxes are not written.
json lines_json(const PictureItem& item) {
    json lines = json::array();
    for (const PictureLine& l : item.lines) lines.push_back(l.text);
    return lines;
}

json text_json(const PictureItem& t) {
    return {{"object", id_json(t.object)},
            {"text", t.text},
            {"rect", rect_json(t.rect)},
            {"color", color_json(t.color)},
            {"font_size", t.font_size},
            {"lines", lines_json(t)}};
}

json image_json(const PictureItem& i) {
    return {{"object", id_json(i.object)},
            {"rect", rect_json(i.rect)},
            {"color", color_json(i.color)},
            {"fill", i.fill},
            {"sprite", i.sprite.empty() ? json(nullptr) : json(i.sprite)}};
}

json box_json(const PictureItem& b) {
    // Boxes belong to no object, so there is no "object" entry as there is for texts and images.
    return {{"rect", rect_json(b.rect)},
            {"text", b.text},
            {"color", color_json(b.color)},
            {"text_color", color_json(b.text_color)},
            {"lines", lines_json(b)}};
}

// The last picture of the user interface: screen items in drawing order, grouped by kind,
// then each world-space canvas with its own items.
json screen_json(const UiPicture& p) {
    json texts = json::array(), images = json::array(), boxes = json::array(), world = json::array();
    // One entry per canvas, in the picture's order, so that an item's world_canvas can index this
    // array directly.
    for (const PictureWorldCanvas& c : p.world_canvases)
        world.push_back({{"object", c.object},
                         {"position", vec3_json(c.position)},
                         {"rotation", vec3_json(c.rotation)},
                         {"scale", vec3_json(c.scale)},
                         {"rect", rect_json(c.rect)},
                         {"texts", json::array()},
                         {"images", json::array()}});
    for (const PictureItem& item : p.items) {
        // The sign is tested before the cast, because -1 as a size_t would be a huge number. An
        // index outside the array sends the item to the screen lists.
        const bool on_world = item.world_canvas >= 0 && static_cast<size_t>(item.world_canvas) < world.size();
        // These references point into the elements of world, which holds because the array no
        // longer grows in this loop.
        json& into_texts = on_world ? world[static_cast<size_t>(item.world_canvas)]["texts"] : texts;
        json& into_images = on_world ? world[static_cast<size_t>(item.world_canvas)]["images"] : images;
        switch (item.kind) {
            case PictureItem::Kind::Text: into_texts.push_back(text_json(item)); break;
            case PictureItem::Kind::Image: into_images.push_back(image_json(item)); break;
            // Boxes go to the one screen list whatever their world_canvas says.
            case PictureItem::Kind::Box: boxes.push_back(box_json(item)); break;
        }
    }
    return {{"frame", p.frame},
            {"width", p.screen_width},
            {"height", p.screen_height},
            {"selected", id_json(p.selected)},
            {"texts", std::move(texts)},
            {"images", std::move(images)},
            {"boxes", std::move(boxes)},
            {"world_canvases", std::move(world)}};
}

}  // namespace

// Reads the picture recorded by the last draw and lays out nothing itself. Before the first draw
// this gives frame 0 and empty lists.
void UiSystem::add_to_snapshot(json& scene_snapshot) { scene_snapshot["screen"] = screen_json(picture_); }

}  // namespace nw
