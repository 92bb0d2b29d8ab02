#include "platform/render/render_settings.h"

#include "platform/core/engine_context.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_world.h"

namespace nw {

void SceneRenderSettings::describe(Describe<SceneRenderSettings>& d) {
    // The defaults are RenderSettings' own initial values, so a scene without this component
    // looks the same as one with it left at its defaults. The fields live in the RenderSettings
    // base, hence the explicit field types.
    d.field<AssetRef<Material>>("sky", &SceneRenderSettings::sky);
    d.field<Color>("ambient", &SceneRenderSettings::ambient);
    d.field<bool>("fog", &SceneRenderSettings::fog);
    d.field<Color>("fog_color", &SceneRenderSettings::fog_color);
    d.field<float>("fog_density", &SceneRenderSettings::fog_density);
}

void SceneRenderSettings::on_create() {
    if (!(fog_density >= 0)) {
        log::errorf("Scene '{}', object '{}', SceneRenderSettings, field 'fog_density': {} is not a usable density; using 0",
                    scene().name(), object().name(), fog_density);
        fog_density = 0;
    }
}

void SceneRenderSettings::on_enable() {
    if (auto* world = engine().service<RenderWorld>()) world->offer(*this);
}

}  // namespace nw
