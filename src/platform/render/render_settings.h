#pragma once
// The scene-wide look: the sky material, the flat ambient colour and fog. A scene sets its
// own with a SceneRenderSettings component on any of its objects (active or not); a scene
// without one gets the defaults below. The game reads and changes them through
// RenderWorld::settings() (render_world.h).

#include "platform/core/asset.h"
#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/render/material.h"

namespace nw {

struct RenderSettings {
    AssetRef<Material> sky;                   // none: the window clears to the fog colour
    Color ambient{0.2f, 0.2f, 0.2f, 1};       // flat light added to every lit surface
    bool fog = false;
    Color fog_color{0.5f, 0.5f, 0.5f, 1};
    float fog_density = 0.01f;                // exponential fog, per metre
};

// The scene's RenderSettings as scene data: {"type": "SceneRenderSettings", "ambient": [...]}.
class SceneRenderSettings : public Component, public RenderSettings {
    NW_COMPONENT(SceneRenderSettings)

    // A negative fog density is reported and read as 0 (no fog).
    void on_create() override;
    // Tells the render service, so settings added after the scene started still count.
    void on_enable() override;
};

}  // namespace nw
