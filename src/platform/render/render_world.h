#pragma once
// RenderWorld: the render service. When a scene starts it finds the scene's
// SceneRenderSettings (on any object, active or not), and it answers what the window and the
// game read and change: the scene's sky, ambient colour and fog. A scene without the component
// gets fresh defaults of its own, so changes made in one scene never reach the next.
// Installing it sets the engine's quality level to its default (High).

#include "platform/core/engine_context.h"
#include "platform/core/ref.h"
#include "platform/render/render_settings.h"

namespace nw {

class RenderWorld : public FrameService {
public:
    explicit RenderWorld(EngineContext& engine);

    void scene_started(Scene& scene) override;

    // The current scene's settings: its SceneRenderSettings, or that scene's defaults.
    // Writes go where reads come from, so the window draws what the game set.
    RenderSettings& settings();
    // The current scene's SceneRenderSettings, or nullptr when it has none.
    SceneRenderSettings* scene_settings();

    // A SceneRenderSettings that became live (added in code, or its object activated) becomes
    // the scene's when the scene has none yet.
    void offer(SceneRenderSettings& candidate);

private:
    // Looks at `scene` once: scenes that the engine builds report through scene_started;
    // a scene made in code (Engine::reset_scene) is looked at when first asked about.
    void look_at(Scene& scene);

    EngineContext& engine_;
    unsigned long long scene_serial_ = 0;  // the scene looked at
    Ref<SceneRenderSettings> found_;
    RenderSettings defaults_;
};

}  // namespace nw
