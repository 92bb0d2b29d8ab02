#pragma once
// UiRenderer: the frame's UI picture (platform/ui/ui_picture.h) drawn with Dear ImGui's draw
// lists over the 3D picture: images with their sprites, tints and fill, texts with their font,
// size, alignment, colour and rich-text styles, the GUI boxes, and the world-space canvases
// projected where their transforms put them. Light texts get a dark outline so they read over
// a dark scene; the element a pointer or finger holds is drawn darker (press feedback) and the
// selected element has a frame. The touch overlay and the window's own panels (test ads,
// settings) are drawn last.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "frontend/scene_view.h"
#include "frontend/shader_program.h"
#include "frontend/textures.h"
#include "platform/ui/ui_picture.h"

struct ImDrawList;
struct ImFont;

namespace nw {
class Scene;
class TouchControls;
}  // namespace nw

namespace nw::frontend {

struct UiDrawState {
    int pressed_object = 0;               // drawn darker while held
    const TouchControls* touch = nullptr;  // the overlay to draw, or nullptr
    float touch_opacity = 0.5f;
    Vec2 stick_value;                      // where the move stick's knob sits, -1..1
    // Draws the window's own panels on top, into the same list.
    std::function<void(ImDrawList&)> overlay;
};

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool init(bool es, std::string& error);
    void draw(const UiPicture& picture, const Scene& scene, const SceneView& view, int width, int height,
              const UiDrawState& state);

    // Text at `size` pixels (em size) with the built-in font, for the window's own panels.
    void text(ImDrawList& list, Vec2 top_left, float size, unsigned color, std::string_view text, bool outline = true);
    float text_width(float size, std::string_view text);

private:
    struct FontEntry;
    FontEntry& font_for(const std::string& file);
    void rebuild_fonts();
    void render(int width, int height);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace nw::frontend
