#pragma once
// A small scene for user-interface tests: an engine with a UiSystem (the engine's own, or one
// added here when it has none), a screen of a chosen size, and helpers that build canvases,
// texts and buttons the way scene data or game code would.

#include <memory>
#include <string>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace nw::test {

inline UiSystem& ui_of(Engine& engine) {
    if (UiSystem* existing = engine.service<UiSystem>()) return *existing;
    return *static_cast<UiSystem*>(engine.add_service(std::make_unique<UiSystem>(engine)));
}

struct UiScene {
    Engine engine;
    Scene& scene;
    UiSystem& ui;

    explicit UiScene(int width = 800, int height = 600) : scene(engine.reset_scene("UiTest")), ui(ui_of(engine)) {
        engine.set_screen_size(width, height);
    }

    // An overlay canvas scaled with the screen against 800 x 600, matching the width.
    SceneObject* canvas(const std::string& name, int sorting_order = 0) {
        SceneObject* o = scene.create_object(name);
        o->add_component<Canvas>()->sorting_order = sorting_order;
        auto* scaler = o->add_component<CanvasScaler>();
        scaler->ui_scale_mode = UiScaleMode::ScaleWithScreenSize;
        return o;
    }

    // An element centred on its parent at `position` (canvas units from the centre, y up).
    SceneObject* element(SceneObject* parent, const std::string& name, Vec2 position, Vec2 size) {
        SceneObject* o = scene.create_object(name, parent);
        RectTransform& rect = RectTransform::of(*o, size);
        rect.anchored_position = position;
        return o;
    }

    Text* text(SceneObject* parent, const std::string& name, const std::string& content, Vec2 position = {}) {
        SceneObject* o = scene.create_object(name, parent);
        auto* t = o->add_component<Text>();
        t->text = content;
        o->get_component<RectTransform>()->anchored_position = position;
        return t;
    }

    // A button with an image; each press adds one to `*presses`.
    Button* button(SceneObject* parent, const std::string& name, Vec2 position, Vec2 size, int* presses) {
        SceneObject* o = element(parent, name, position, size);
        o->add_component<Image>();
        auto* b = o->add_component<Button>();
        b->OnClick.add_listener([presses] { ++*presses; });
        return b;
    }

    const UiPicture& frame() {
        engine.run_frame(engine.frame_interval());
        return ui.picture();
    }
};

}  // namespace nw::test
