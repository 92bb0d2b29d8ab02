#pragma once
// UiSystem: the user interface's frame service.
//   frame step 1 (frame_start): clicks and taps queued since the last frame are dispatched, in
//     order, through the pressed element's own operation (a button's OnClick list, ...);
//   frame step 6 (late_frame, before the GUI pass): the GUI pass opens for gui::box;
//   frame step 6 (draw, after the GUI pass): the frame's picture is recorded.
// It also holds the selected UI element, engine-wide ("no element" is a valid state).
//
// Taps are hit-tested against the layout as it is when they are dispatched: the topmost
// raycast target under the point (canvas sorting order, then drawing order) takes the tap, and
// the nearest button, toggle or slider on its object or above it is pressed when it is
// interactable. A raycast target that belongs to no interactable element swallows the tap.
// World-space canvases are not hit by taps.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/ui/gui.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_service.h"

namespace nw {

class EngineContext;
class Selectable;

class UiSystem : public UiService {
public:
    // Adds the built-in font resource ("Arial.ttf") to the engine's assets.
    explicit UiSystem(EngineContext& engine);
    ~UiSystem() override;

    void frame_start(Scene& scene) override;
    void late_frame(Scene& scene) override;
    void draw(Scene& scene) override;
    // "screen": the picture recorded by the last draw.
    void add_to_snapshot(nlohmann::json& scene_snapshot) override;

    const UiPicture& picture() const override { return picture_; }
    void click(SceneObject& object) override;
    void tap(Vec2 screen_point) override;

    // The selected element's object, or nullptr.
    SceneObject* selected() const { return selected_.get(); }
    // nullptr selects nothing.
    void set_selected(SceneObject* object) { selected_ = Ref<SceneObject>(object); }
    void clear_selection() { selected_.reset(); }

    // Where an element is now, on the screen (or in its world-space canvas's plane); nullopt
    // when no canvas holds it. Shown or not.
    std::optional<Rect> rect_of(const RectTransform& rect) const;
    // The object of the topmost raycast target at a screen point now, or nullptr.
    SceneObject* raycast(Vec2 screen_point) const;

    // The system whose GUI pass is open, or nullptr; gui::box records into it.
    static UiSystem* gui_pass();
    void add_box(Rect screen_rect, std::string_view text, const GuiStyle& style);

private:
    struct Tap {
        Vec2 point;
    };
    using Action = std::variant<Ref<SceneObject>, Tap>;
    struct Box {
        Rect rect;
        std::string text;
        GuiStyle style;
    };
    struct Hit {
        const PlacedGraphic* graphic = nullptr;
        Selectable* handler = nullptr;
    };

    void dispatch_click(Scene& scene, SceneObject* object);
    void dispatch_tap(Scene& scene, Vec2 point);
    void press(Selectable& selectable, std::optional<Vec2> at);
    Hit hit(const UiLayout& layout, Vec2 point) const;
    PictureItem& next_item();
    void drop_last_item();
    void add_graphic(const PlacedGraphic& placed, const PlacedCanvas& canvas);
    void add_text_lines(PictureItem& item, const FontFace& face, std::string_view plain, const UiFrame& frame,
                        float size, float line_spacing, HorizontalOverflow h, VerticalOverflow v);
    const FontFace& face_of(const Font* font) const;

    EngineContext& engine_;
    UiPicture picture_;
    UiLayout layout_;                // the draw's layout, reused
    mutable UiLayout probe_layout_;  // queries and taps
    std::vector<Action> queue_;
    std::vector<Box> boxes_;         // the first box_count_ are this frame's; the rest kept for reuse
    size_t box_count_ = 0;
    // The picture's items are refilled in place each frame: last frame's wait here, so that a
    // steady frame reuses their strings and lines instead of allocating them again.
    std::vector<PictureItem> spare_items_;
    TextBlock block_;                // scratch for text layout
    std::vector<Vec2> corners_;      // scratch: where block_'s lines go
    Ref<SceneObject> selected_;
    // This frame's tints and hidden check marks, worked out before the items.
    std::vector<std::pair<const Image*, Color>> tints_;
    std::vector<const Image*> hidden_;
};

}  // namespace nw
