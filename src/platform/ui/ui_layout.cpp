/*
 * Turns the live canvases of one scene into flat lists of placed elements. A build collects the
 * root canvases, sorts them, gives each a frame, then walks its objects depth first, deriving a
 * child's frame from its parent's with child_frame. place_element applies the same steps along a
 * single parent chain, so it can also answer for an object the walk skips as inactive. The lists
 * hold plain pointers to components, so they must be rebuilt once objects may have been destroyed.
 */
#include "platform/ui/ui_layout.h"

#include <algorithm>
#include <cstddef>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace nw {

namespace {

Vec2 local_scale_xy(const SceneObject& object) {
    const Vec3 s = object.transform().local_scale();
    return {s.x, s.y};
}

// The position of an object in hierarchy order: its root's creation order, then the index
// among its siblings at each level. Appended to `keys`; returns where it starts.
size_t append_hierarchy_key(const SceneObject& object, std::vector<int>& keys) {
    const size_t start = keys.size();
    const SceneObject* o = &object;
    // The climb from the object to its root yields the deepest index first, which is why the new
    // part is reversed afterwards. The third child of a first child of root 7 is collected as 2,
    // 0, 7 and stored as 7, 0, 2.
    for (; o->parent(); o = o->parent()) {
        const auto& siblings = o->parent()->children();
        keys.push_back(static_cast<int>(std::find(siblings.begin(), siblings.end(), o) - siblings.begin()));
    }
    keys.push_back(o->instance_id());
    std::reverse(keys.begin() + static_cast<std::ptrdiff_t>(start), keys.end());
    return start;
}

UiFrame root_frame(const Canvas& canvas, int w, int h) {
    if (canvas.is_world_space()) return world_canvas_frame(canvas.object().get_component<RectTransform>());
    return screen_canvas_frame(canvas_scale(canvas, w, h), w, h);
}

}  // namespace

UiFrame screen_canvas_frame(float scale, int screen_width, int screen_height) {
    const float w = static_cast<float>(screen_width), h = static_cast<float>(screen_height);
    UiFrame f;
    f.origin = {w * 0.5f, h * 0.5f};
    // The negative y axis turns the canvas's y up into the screen's y down. With 1920 x 1080 at
    // scale 2 the rectangle is (-480, -270) to (480, 270), and its lower-left corner lands at
    // pixel (0, 1080). The scale is a divisor below, so it must not be zero.
    f.axis = {scale, -scale};
    f.max = {w * 0.5f / scale, h * 0.5f / scale};
    f.min = -f.max;
    return f;
}

UiFrame world_canvas_frame(const RectTransform* rect) {
    const Vec2 size = rect ? rect->size_delta : RectTransform::default_size;
    const Vec2 pivot = rect ? rect->pivot : Vec2{0.5f, 0.5f};
    UiFrame f;
    // The pivot is the local origin, so it divides the size into a negative and a positive part: a
    // width of 100 with pivot 0.25 runs from -25 to 75. The axis keeps its default of 1, 1, so one
    // unit stays one unit with y up.
    f.min = {-size.x * pivot.x, -size.y * pivot.y};
    f.max = {size.x * (1 - pivot.x), size.y * (1 - pivot.y)};
    return f;
}

UiFrame child_frame(const UiFrame& parent, const RectTransform& rect, Vec2 scale) {
    const Vec2 anchor_lo = parent.at(rect.anchor_min);
    const Vec2 anchor_hi = parent.at(rect.anchor_max);
    const Vec2 span = anchor_hi - anchor_lo;
    // The size is what the anchors span plus size_delta. In a parent 400 wide, anchors at 0 and 1
    // with a size_delta of -20 give 380; when both anchors are equal the span is 0 and size_delta
    // is the whole size.
    const Vec2 size = span + rect.size_delta;
    const Vec2 pivot_at = Vec2{anchor_lo.x + span.x * rect.pivot.x, anchor_lo.y + span.y * rect.pivot.y} +
                          rect.anchored_position;
    UiFrame f;
    f.origin = parent.to_space(pivot_at);
    // Local scale goes into the axis and not into the size, so the rectangle stays in the
    // element's own units and descendants inherit the scale, along with the sign of y.
    f.axis = {parent.axis.x * scale.x, parent.axis.y * scale.y};
    f.min = {-size.x * rect.pivot.x, -size.y * rect.pivot.y};
    f.max = {size.x * (1 - rect.pivot.x), size.y * (1 - rect.pivot.y)};
    return f;
}

float canvas_scale(const Canvas& canvas, int screen_width, int screen_height) {
    const CanvasScaler* scaler = canvas.object().get_component<CanvasScaler>();
    // A disabled scaler counts as none.
    if (!scaler || !scaler->enabled()) return 1;
    return scaler->factor_for(screen_width, screen_height);
}

void UiLayout::build(const Scene& scene, int screen_width, int screen_height) {
    canvases.clear();
    graphics.clear();
    selectables.clear();

    // The lists are kept from frame to frame, so a steady frame allocates nothing.
    std::vector<Root>& screen = screen_roots_;
    std::vector<Root>& world = world_roots_;
    screen.clear();
    world.clear();
    keys_.clear();
    for (const Ref<Canvas>& r : Canvas::live()) {
        Canvas* c = r.get();
        // Nested canvases are left out here because visit reaches them through their root; listing
        // them too would place their elements twice.
        if (!c || &c->scene() != &scene || !c->is_active_and_enabled() || !c->is_root()) continue;
        // Each root stores an offset into keys_ and not an iterator, since later appends may
        // reallocate the vector.
        const size_t start = append_hierarchy_key(c->object(), keys_);
        (c->is_world_space() ? world : screen).push_back({c, start, keys_.size() - start});
    }
    auto key_less = [this](const Root& a, const Root& b) {
        const auto at = [this](const Root& r) { return keys_.begin() + static_cast<std::ptrdiff_t>(r.key_start); };
        return std::lexicographical_compare(at(a), at(a) + static_cast<std::ptrdiff_t>(a.key_size), at(b),
                                            at(b) + static_cast<std::ptrdiff_t>(b.key_size));
    };
    // Lower sorting orders come first and so are drawn beneath; equal ones fall back to hierarchy
    // order, which keeps the result independent of the order of Canvas::live().
    std::sort(screen.begin(), screen.end(), [&](const Root& a, const Root& b) {
        if (a.canvas->sorting_order != b.canvas->sorting_order) return a.canvas->sorting_order < b.canvas->sorting_order;
        return key_less(a, b);
    });
    // World-space canvases are ordered by hierarchy alone; their sorting_order plays no part here.
    std::sort(world.begin(), world.end(), key_less);

    for (const Root& r : screen) canvases.push_back({r.canvas, -1, root_frame(*r.canvas, screen_width, screen_height)});
    int world_index = 0;
    for (const Root& r : world)
        canvases.push_back({r.canvas, world_index++, root_frame(*r.canvas, screen_width, screen_height)});

    // The walk starts only when the list of canvases is complete, because visit receives a
    // reference to a frame inside it, which a further push_back could invalidate.
    for (size_t i = 0; i < canvases.size(); ++i)
        visit(canvases[i].canvas->object(), canvases[i].frame, true, static_cast<int>(i));
}

void UiLayout::visit(SceneObject& object, const UiFrame& parent, bool is_canvas_root, int canvas_index) {
    UiFrame frame = parent;
    // A root canvas arrives with its own frame already worked out, so its RectTransform must not
    // be applied a second time.
    if (!is_canvas_root) {
        // A disabled nested canvas hides its whole subtree, its own object included.
        if (const Canvas* nested = object.get_component<Canvas>(); nested && !nested->enabled()) return;
        if (const RectTransform* rect = object.get_component<RectTransform>())
            frame = child_frame(parent, *rect, local_scale_xy(object));
    }
    // An object's graphics are appended before those of its children, so children are drawn on
    // top. Selectables are recorded even when disabled, and users of the list must test that
    // themselves.
    for (const auto& c : object.all_components()) {
        if (!c->alive()) continue;
        if (auto* text = dynamic_cast<Text*>(c.get())) {
            if (text->is_active_and_enabled()) graphics.push_back({text, nullptr, canvas_index, frame});
        } else if (auto* image = dynamic_cast<Image*>(c.get())) {
            if (image->is_active_and_enabled()) graphics.push_back({nullptr, image, canvas_index, frame});
        } else if (auto* selectable = dynamic_cast<Selectable*>(c.get())) {
            selectables.push_back(selectable);
        }
    }
    for (SceneObject* child : object.children())
        if (!child->destroyed() && child->active_self()) visit(*child, frame, false, canvas_index);
}

std::optional<ElementPlace> place_element(const RectTransform& rect, int screen_width, int screen_height) {
    // The chain from the element up to its topmost canvas.
    std::vector<const SceneObject*> chain;
    const Canvas* root = nullptr;
    size_t root_at = 0;
    for (const SceneObject* o = &rect.object(); o; o = o->parent()) {
        chain.push_back(o);
        // Each canvas met further up replaces the one before, so the topmost wins.
        if (const Canvas* c = o->get_component<Canvas>()) {
            root = c;
            root_at = chain.size() - 1;
        }
    }
    if (!root) return std::nullopt;
    ElementPlace place{root_frame(*root, screen_width, screen_height), root};
    // Goes down from just below the root canvas to the element. For a chain of element, panel,
    // canvas, root_at is 2 and the frames of entries 1 and 0 are applied in that order; if the
    // element is the canvas itself, nothing is applied.
    for (size_t i = root_at; i-- > 0;)
        if (const RectTransform* r = chain[i]->get_component<RectTransform>())
            place.frame = child_frame(place.frame, *r, local_scale_xy(*chain[i]));
    return place;
}

}  // namespace nw
