/*
 * Carries the user interface through a frame: frame_start dispatches the queued clicks and taps,
 * late_frame opens the GUI pass in which boxes are collected, and draw closes it and records
 * everything in picture_. Input and queries use probe_layout_, rebuilt just before each use, while
 * draw fills layout_, so a query never disturbs the lists being drawn. Items leaving the picture
 * go to spare_items_ and return through next_item, which lets their strings and lines keep their
 * storage.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/callback_guard.h"
#include "platform/core/engine_context.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/time/frame_clock.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace nw {

namespace {

// One pointer shared by all systems, set by late_frame. Whoever clears it first compares it with
// itself, so that one system cannot close a pass another has opened.
UiSystem* open_gui_pass = nullptr;

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The element under a graphic that takes its taps: the nearest live selectable on the
// graphic's object or above it, up to the canvas's object.
Selectable* tap_handler(SceneObject& from, const SceneObject& canvas_object) {
    for (SceneObject* o = &from; o; o = o->parent()) {
        // A disabled selectable is passed over in favour of one further up, but one that is merely
        // not interactable is still returned; dispatch_tap then treats the tap as reaching
        // nothing.
        for (Selectable* s : o->get_components<Selectable>())
            if (s->is_active_and_enabled()) return s;
        // The test comes after the search, so a selectable on the canvas's own object still
        // counts.
        if (o == &canvas_object) break;
    }
    return nullptr;
}

// A kept item back to a fresh item's values with its strings' storage kept. Its lines stay as
// they were, for the caller to overwrite or clear.
void make_fresh(PictureItem& item) {
    // The strings and lines are moved out first, because assigning a new item over them would give
    // up their storage. clear() then empties the strings but keeps their capacity.
    std::string sprite = std::move(item.sprite), texture = std::move(item.texture), text = std::move(item.text),
                font_file = std::move(item.font_file);
    std::vector<PictureLine> lines = std::move(item.lines);
    item = PictureItem{};
    sprite.clear();
    texture.clear();
    text.clear();
    font_file.clear();
    item.sprite = std::move(sprite);
    item.texture = std::move(texture);
    item.text = std::move(text);
    item.font_file = std::move(font_file);
    item.lines = std::move(lines);
}

}  // namespace

UiSystem::UiSystem(EngineContext& engine) : engine_(engine) { Font::builtin(engine.assets(), "Arial.ttf"); }

UiSystem::~UiSystem() {
    // Without this, gui_pass() would return a pointer to a destroyed system.
    if (open_gui_pass == this) open_gui_pass = nullptr;
}

// [SECTION] clicks and taps

void UiSystem::click(SceneObject& object) { queue_.emplace_back(Ref<SceneObject>(&object)); }

void UiSystem::tap(Vec2 screen_point) {
    if (!std::isfinite(screen_point.x) || !std::isfinite(screen_point.y)) {
        log::error("A tap at a point that is not a number is ignored");
        return;
    }
    queue_.emplace_back(Tap{screen_point});
}

void UiSystem::frame_start(Scene& scene) {
    if (queue_.empty()) return;
    // Handlers may queue more; those wait for the next frame.
    std::vector<Action> due;
    // Swapping leaves queue_ empty before any handler runs, so an action queued by a handler
    // cannot reallocate the vector being walked.
    due.swap(queue_);
    for (const Action& action : due) {
        if (const auto* target = std::get_if<Ref<SceneObject>>(&action)) {
            if (SceneObject* object = target->get())
                dispatch_click(scene, object);
            else
                log::info("A click is ignored: its object was destroyed before the frame began");
        } else {
            dispatch_tap(scene, std::get<Tap>(action).point);
        }
    }
}

void UiSystem::dispatch_click(Scene& scene, SceneObject* object) {
    Selectable* selectable = object->get_component<Selectable>();
    if (!selectable) {
        log::errorf("Click on '{}': it has no button, toggle or slider", object->name());
        return;
    }
    // The layout is built anew for each action, since the handler of an earlier one may have
    // moved, hidden or destroyed elements.
    probe_layout_.build(scene, engine_.screen_width(), engine_.screen_height());
    const auto& shown = probe_layout_.selectables;
    // Being in the list shows that the object is active under a live canvas; can_press is asked
    // for the rest.
    const bool on_canvas = std::find(shown.begin(), shown.end(), selectable) != shown.end();
    if (!on_canvas || !selectable->can_press()) {
        log::infof("Click on '{}' is ignored: it is not active, enabled and interactable on an enabled canvas",
                   object->name());
        return;
    }
    // A click names an object and has no point, so the press gets no position.
    press(*selectable, std::nullopt);
}

void UiSystem::dispatch_tap(Scene& scene, Vec2 point) {
    probe_layout_.build(scene, engine_.screen_width(), engine_.screen_height());
    const Hit h = hit(probe_layout_, point);
    // Only the topmost target is considered, so a graphic without a handler blocks whatever lies
    // beneath it. Such a tap, like one on empty space, clears the selection.
    if (!h.handler || !h.handler->interactable) {
        clear_selection();
        return;
    }
    // Stays empty when the handler has no RectTransform or its rectangle has no area, which also
    // avoids a division by zero.
    std::optional<Vec2> at;
    if (const RectTransform* rect = h.handler->object().get_component<RectTransform>()) {
        if (auto place = place_element(*rect, engine_.screen_width(), engine_.screen_height())) {
            const Rect r = place->frame.rect();
            // The position is a fraction of the handler's rectangle, not of the graphic that was
            // hit, and counts y from the bottom. For a rectangle at (100, 50) of size 200 x 40,
            // the point (150, 60) gives (0.25, 0.75).
            if (r.has_area()) at = Vec2{(point.x - r.x) / r.width, (r.bottom() - point.y) / r.height};
        }
    }
    press(*h.handler, at);
}

void UiSystem::press(Selectable& selectable, std::optional<Vec2> at) {
    // The selection is set before the press, so a handler that changes it has the last word.
    set_selected(&selectable.object());
    const long long frame = engine_.clock().frame_count();
    guarded(&selectable, "a press", [&] { selectable.press(at, frame); });
}

UiSystem::Hit UiSystem::hit(const UiLayout& layout, Vec2 point) const {
    // The graphics are in drawing order, so walking backwards meets the topmost first.
    for (size_t i = layout.graphics.size(); i-- > 0;) {
        const PlacedGraphic& g = layout.graphics[i];
        const PlacedCanvas& canvas = layout.canvases[static_cast<size_t>(g.canvas)];
        // The point is in screen pixels, while these frames are in the canvas's own plane, so the
        // two cannot be compared.
        if (canvas.world_index >= 0) continue;
        const bool target = g.text ? g.text->raycast_target : g.image->raycast_target;
        if (!target || !g.frame.rect().contains(point)) continue;
        Component& graphic = g.text ? static_cast<Component&>(*g.text) : static_cast<Component&>(*g.image);
        // The graphic pointer leads into the layout's list and holds only until that layout is
        // built again.
        return {&g, tap_handler(graphic.object(), canvas.canvas->object())};
    }
    return {};
}

SceneObject* UiSystem::raycast(Vec2 screen_point) const {
    probe_layout_.build(engine_.scene(), engine_.screen_width(), engine_.screen_height());
    const Hit h = hit(probe_layout_, screen_point);
    if (!h.graphic) return nullptr;
    // Returns the object of the graphic itself, not of the selectable that would handle a tap
    // there.
    return h.graphic->text ? &h.graphic->text->object() : &h.graphic->image->object();
}

std::optional<Rect> UiSystem::rect_of(const RectTransform& rect) const {
    auto place = place_element(rect, engine_.screen_width(), engine_.screen_height());
    if (!place) return std::nullopt;
    // For an element of a world-space canvas this is in canvas units on its plane, not in pixels.
    return place->frame.rect();
}

// [SECTION] the GUI pass

UiSystem* UiSystem::gui_pass() { return open_gui_pass; }

void UiSystem::late_frame(Scene&) {
    // Only the count is reset; the boxes stay in place so that their texts can reuse their
    // storage. Entries from box_count_ onwards are therefore stale and must not be read.
    box_count_ = 0;
    open_gui_pass = this;
}

void UiSystem::add_box(Rect screen_rect, std::string_view text, const GuiStyle& style) {
    if (box_count_ == boxes_.size()) boxes_.emplace_back();
    Box& box = boxes_[box_count_++];
    box.rect = screen_rect;
    box.text.assign(text);
    box.style = style;
}

// [SECTION] the picture

const FontFace& UiSystem::face_of(const Font* font) const {
    return font ? font->face(engine_.assets().dir()) : FontFace::builtin();
}

void UiSystem::draw(Scene& scene) {
    if (open_gui_pass == this) open_gui_pass = nullptr;
    const int w = engine_.screen_width(), h = engine_.screen_height();
    const long long frame = engine_.clock().frame_count();
    picture_.frame = frame;
    picture_.screen_width = w;
    picture_.screen_height = h;
    picture_.selected = selected_ ? selected_->instance_id() : 0;
    // The last item first, so that each item of a steady frame takes last frame's same item.
    for (size_t i = picture_.items.size(); i-- > 0;) spare_items_.push_back(std::move(picture_.items[i]));
    picture_.items.clear();
    picture_.world_canvases.clear();

    layout_.build(scene, w, h);
    tints_.clear();
    hidden_.clear();
    for (Selectable* s : layout_.selectables) {
        // This comes before the enabled test, so a toggle that is off hides its mark even while it
        // is disabled.
        if (auto* toggle = dynamic_cast<Toggle*>(s); toggle && !toggle->is_on && toggle->graphic)
            hidden_.push_back(toggle->graphic.get());
        if (!s->is_active_and_enabled()) continue;
        const Image* graphic = s->tinted_graphic();
        // The first selectable to tint a graphic wins. add_graphic multiplies by every matching
        // entry, so a second one would tint the image twice.
        const bool tinted = std::any_of(tints_.begin(), tints_.end(), [&](const auto& t) { return t.first == graphic; });
        if (graphic && !tinted) tints_.emplace_back(graphic, s->state_color(&s->object() == selected(), frame));
    }

    // Every world-space canvas is added, even one without items, in the order of world_index, so
    // that an item's world_canvas is its position in this list.
    for (const PlacedCanvas& c : layout_.canvases) {
        if (c.world_index < 0) continue;
        const Transform& t = c.canvas->object().transform();
        picture_.world_canvases.push_back({c.canvas->object().instance_id(), c.canvas->sorting_order, t.position(),
                                           t.euler_angles(), t.lossy_scale(), c.frame.rect()});
    }
    for (const PlacedGraphic& g : layout_.graphics) add_graphic(g, layout_.canvases[static_cast<size_t>(g.canvas)]);

    // Boxes come after all graphics and so lie on top of the screen canvases.
    for (size_t i = 0; i < box_count_; ++i) {
        const Box& b = boxes_[i];
        if (!b.rect.has_area()) continue;
        PictureItem& item = next_item();
        item.kind = PictureItem::Kind::Box;
        item.rect = b.rect;
        item.color = b.style.background;
        item.text_color = b.style.text_color;
        item.text = b.text;
        item.alignment = b.style.alignment;
        // The box in pixels with y up from its lower-left corner, less the padding.
        UiFrame inside;
        // The origin is the bottom edge because local y runs up. A box at y 10, 30 high, with
        // padding 4 has its bottom at 40; local y from 4 to 26 then lands on pixels 36 to 14.
        inside.origin = {b.rect.x, b.rect.bottom()};
        inside.axis = {1, -1};
        inside.min = {b.style.padding, b.style.padding};
        inside.max = {b.rect.width - b.style.padding, b.rect.height - b.style.padding};
        const int size = b.style.font_size > 0 ? b.style.font_size : GuiStyle::default_font_size;
        add_text_lines(item, face_of(b.style.font), item.text, inside, static_cast<float>(size), 1,
                       b.style.word_wrap ? HorizontalOverflow::Wrap : HorizontalOverflow::Overflow,
                       VerticalOverflow::Overflow);
    }
    // Boxes last for one draw; a second draw without a new pass shows none of them.
    box_count_ = 0;
}

PictureItem& UiSystem::next_item() {
    if (spare_items_.empty()) return picture_.items.emplace_back();
    // The spare taken is the one at the back, where draw left the first item of the last picture.
    // The reference returned holds only until the next item is added, so a caller must finish one
    // item before asking for another.
    PictureItem& item = picture_.items.emplace_back(std::move(spare_items_.back()));
    spare_items_.pop_back();
    make_fresh(item);
    return item;
}

void UiSystem::drop_last_item() {
    // The item goes back on top of the spares, so the next call to next_item takes the same one
    // again.
    spare_items_.push_back(std::move(picture_.items.back()));
    picture_.items.pop_back();
}

void UiSystem::add_graphic(const PlacedGraphic& placed, const PlacedCanvas& canvas) {
    const Rect rect = placed.frame.rect();
    if (!rect.has_area()) return;
    if (const Image* image = placed.image) {
        if (std::find(hidden_.begin(), hidden_.end(), image) != hidden_.end()) return;
        Color color = image->color;
        for (const auto& [tinted, tint] : tints_)
            if (tinted == image) color = multiply(color, tint);
        const Sprite* sprite = image->sprite.get();
        if (sprite) color = multiply(color, sprite->color);
        // Written as a negation so that an alpha that is not a number is rejected too. The image
        // is missing only from the picture: hit reads the layout, so a fully transparent image can
        // still take taps.
        if (!(color.a > 0)) return;
        PictureItem& item = next_item();
        item.kind = PictureItem::Kind::Image;
        item.world_canvas = canvas.world_index;
        item.sorting_order = canvas.canvas->sorting_order;
        item.rect = rect;
        if (sprite) {
            item.sprite = sprite->name();
            item.texture = sprite->texture_file(engine_.assets().dir());
        }
        // A recycled item still carries its old lines, which may be those of a text.
        item.lines.clear();
        item.object = image->object().instance_id();
        item.color = color;
        item.image_type = image->image_type;
        item.fill_method = image->fill_method;
        item.fill = image->shown_fill();
        return;
    }
    const Text& text = *placed.text;
    if (!(text.color.a > 0) || text.font_size <= 0) return;
    PictureItem& item = next_item();
    // The plain text is written straight into the item to reuse its storage, so the item has to be
    // taken before it is known whether there is anything to show, and given back if not.
    text.plain_text(item.text);
    if (item.text.empty()) {
        drop_last_item();
        return;
    }
    item.kind = PictureItem::Kind::Text;
    item.world_canvas = canvas.world_index;
    item.sorting_order = canvas.canvas->sorting_order;
    item.rect = rect;
    item.object = text.object().instance_id();
    item.color = text.color;
    item.alignment = text.alignment;
    // The text is passed as a view of item.text, so add_text_lines must leave that string alone
    // while it fills in the rest.
    add_text_lines(item, face_of(text.font.get()), item.text, placed.frame, static_cast<float>(text.font_size),
                   text.line_spacing, text.horizontal_overflow, text.vertical_overflow);
    if (item.lines.empty()) drop_last_item();  // not one line fits
}

void UiSystem::add_text_lines(PictureItem& item, const FontFace& face, std::string_view plain, const UiFrame& frame,
                              float size, float line_spacing, HorizontalOverflow h, VerticalOverflow v) {
    TextLayoutInput in;
    // Size and box are both in the element's local units, so wrapping does not depend on the
    // canvas scale.
    in.size = size;
    in.line_spacing = line_spacing;
    in.box = frame.max - frame.min;
    in.horizontal = h;
    in.vertical = v;
    break_lines(face, plain, in, block_);
    place_lines(block_, frame.min, frame.max, item.alignment, corners_);
    // Copied, not moved: block_ keeps its strings for the next layout, the item its own lines.
    item.lines.resize(block_.lines.size());
    for (size_t i = 0; i < block_.lines.size(); ++i) {
        const Vec2 a = corners_[i];
        // The corner is the line's top left and local y runs up, so the bottom is found by
        // subtracting. The rectangle is built from both mapped corners, which works whichever way
        // the y axis points.
        const Vec2 b{a.x + block_.lines[i].width, a.y - block_.line_height};
        item.lines[i].text = block_.lines[i].text;
        item.lines[i].rect = Rect::spanning(frame.to_space(a), frame.to_space(b));
    }
    item.font_file = face.file();
    // Converts the size to the item's space: 20 units on a y axis of -1.5 are 30 pixels. The sign
    // only gives the direction of y, so it is dropped.
    item.font_size = size * std::fabs(frame.axis.y);
}

}  // namespace nw
