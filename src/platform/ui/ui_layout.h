#pragma once
// UI layout: where every element of the live canvases is, worked out from the canvas (its
// scaler and the screen size, or its own rectangle in the world), and down the hierarchy from
// each element's anchors, pivot, size and local scale. Screen space is in pixels with y down
// from the top-left corner of the screen; a world-space canvas's space is its own plane in
// canvas units with y up.

#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace nw {

class Canvas;
class Component;
class Image;
class RectTransform;
class Scene;
class SceneObject;
class Selectable;
class Text;

// How an element's own coordinates (canvas units, y up, the origin at its pivot) map into its
// canvas's space, and its rectangle in them.
struct UiFrame {
    Vec2 origin;        // where the pivot lands
    Vec2 axis{1, 1};    // space units per local unit along x and y (y is negative on the screen)
    Vec2 min, max;      // the element's rectangle in its own coordinates

    Vec2 to_space(Vec2 local) const { return {origin.x + axis.x * local.x, origin.y + axis.y * local.y}; }
    Rect rect() const { return Rect::spanning(to_space(min), to_space(max)); }
    // The local point at a fraction of the rectangle (0, 0 lower-left; 1, 1 upper-right).
    Vec2 at(Vec2 fraction) const { return {min.x + (max.x - min.x) * fraction.x, min.y + (max.y - min.y) * fraction.y}; }
};

// A screen-space canvas on a screen of that size, `scale` pixels per canvas unit.
UiFrame screen_canvas_frame(float scale, int screen_width, int screen_height);
// A world-space canvas: its RectTransform's size about its pivot (100 x 100 without one).
UiFrame world_canvas_frame(const RectTransform* rect);
// A child element inside its parent's rectangle; `scale` is its local scale's x and y.
UiFrame child_frame(const UiFrame& parent, const RectTransform& rect, Vec2 scale);
// Pixels per canvas unit of a screen-space canvas (its scaler's, or 1 without an enabled one).
float canvas_scale(const Canvas& canvas, int screen_width, int screen_height);

struct PlacedCanvas {
    Canvas* canvas = nullptr;
    int world_index = -1;  // among the world-space canvases, or -1 on the screen
    UiFrame frame;
};

struct PlacedGraphic {
    Text* text = nullptr;    // one of text and image is set
    Image* image = nullptr;
    int canvas = 0;          // index into UiLayout::canvases
    UiFrame frame;
};

// One pass over the live canvases of a scene. Reused from frame to frame.
class UiLayout {
public:
    // Screen-space canvases by sorting order (then hierarchy order), then world-space ones.
    std::vector<PlacedCanvas> canvases;
    // Live texts and images on active objects, in drawing order.
    std::vector<PlacedGraphic> graphics;
    // Every selectable on an active object under a live canvas, enabled or not.
    std::vector<Selectable*> selectables;

    void build(const Scene& scene, int screen_width, int screen_height);

private:
    void visit(SceneObject& object, const UiFrame& parent, bool is_canvas_root, int canvas_index);

    // A root canvas found by build and its hierarchy key, a range of keys_.
    struct Root {
        Canvas* canvas;
        size_t key_start;
        size_t key_size;
    };
    std::vector<Root> screen_roots_, world_roots_;
    std::vector<int> keys_;
};

struct ElementPlace {
    UiFrame frame;
    const Canvas* canvas = nullptr;  // its root canvas
};

// Where one element is now, whether it is shown or not; nullopt when no canvas holds it.
std::optional<ElementPlace> place_element(const RectTransform& rect, int screen_width, int screen_height);

}  // namespace nw
