/*
 * Keeps the list of enabled canvases and works out how many screen pixels a canvas unit covers.
 * Canvases add and remove themselves through their enable and disable callbacks, and readers get
 * the shared list by reference. The scaler computes its factor afresh on each call from its public
 * fields, replacing unusable settings with defaults.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace nw {

namespace {

// A function-local static is built on first use, so the list exists whenever the first canvas is
// enabled.
std::vector<Ref<Canvas>>& live_list() {
    static std::vector<Ref<Canvas>> list;
    return list;
}

// Infinity passes the comparison with 0, so it needs the isfinite test.
bool usable(float v) { return std::isfinite(v) && v > 0; }

}  // namespace

void Canvas::describe(Describe<Canvas>& d) {
    d.field("render_mode", &Canvas::render_mode);
    d.field("sorting_order", &Canvas::sorting_order);
    d.op("sorting_order", &Canvas::set_sorting_order);
}

void Canvas::on_create() { RectTransform::of(object()); }

void Canvas::on_enable() { live_list().push_back(Ref<Canvas>(this)); }

void Canvas::on_disable() {
    // Empty references are swept out along with this canvas; the others keep their order.
    std::erase_if(live_list(), [this](const Ref<Canvas>& r) {
        Canvas* c = r.get();
        return !c || c == this;
    });
}

bool Canvas::is_root() const {
    // The walk starts at the parent, so the canvas does not count itself.
    for (const SceneObject* o = object().parent(); o; o = o->parent())
        if (o->get_component<Canvas>()) return false;
    return true;
}

// Enabling or disabling a canvas changes this vector, so do not do either while iterating over it.
const std::vector<Ref<Canvas>>& Canvas::live() { return live_list(); }

void CanvasScaler::describe(Describe<CanvasScaler>& d) {
    d.field("ui_scale_mode", &CanvasScaler::ui_scale_mode);
    d.field("scale_factor", &CanvasScaler::scale_factor);
    d.field("reference_resolution", &CanvasScaler::reference_resolution);
    d.field("screen_match_mode", &CanvasScaler::screen_match_mode);
    d.field("match_width_or_height", &CanvasScaler::match_width_or_height);
}

float CanvasScaler::factor_for(int screen_width, int screen_height) const {
    auto report = [&](const char* field, const char* used) {
        // The flag is shared by both settings: after a bad scale factor, a bad reference
        // resolution is no longer logged.
        if (reported_) return;
        reported_ = true;
        log::errorf("Scene '{}', object '{}': CanvasScaler '{}' must be above 0; using {}", scene().name(),
                    object().name(), field, used);
    };
    if (ui_scale_mode == UiScaleMode::ConstantPixelSize) {
        if (usable(scale_factor)) return scale_factor;
        report("scale_factor", "1");
        return 1;
    }
    Vec2 reference = reference_resolution;
    // One bad side replaces both, so 0 x 1080 becomes 800 x 600 and keeps a consistent shape.
    if (!usable(reference.x) || !usable(reference.y)) {
        report("reference_resolution", "800 x 600");
        reference = default_reference;
    }
    const float wide = static_cast<float>(screen_width) / reference.x;
    const float high = static_cast<float>(screen_height) / reference.y;
    switch (screen_match_mode) {
        case ScreenMatchMode::Expand: return std::min(wide, high);
        case ScreenMatchMode::Shrink: return std::max(wide, high);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blended in log space, so a match of 0.5 gives the geometric mean of the two ratios.
    const float match = std::isfinite(match_width_or_height) ? clamp01(match_width_or_height) : 0.0f;
    // On a 1600 x 900 screen with an 800 x 600 reference the ratios are 2 and 1.5, and a match of
    // 0.5 gives about 1.73.
    return std::exp2(lerp(std::log2(wide), std::log2(high), match));
}

}  // namespace nw
