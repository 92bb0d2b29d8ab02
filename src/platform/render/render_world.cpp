/*
 * Tracks which settings belong to the current scene, using the scene's serial number as the key.
 * scene_started looks at a scene straight away, scene_settings does so when the serial has
 * changed, and offer fills the place if the look found nothing.
 */
#include "platform/render/render_world.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/quality_settings.h"

namespace nw {

RenderWorld::RenderWorld(EngineContext& engine) : engine_(engine) {
    engine_.set_quality_level(QualitySettings::default_level);
}

void RenderWorld::scene_started(Scene& scene) { look_at(scene); }

void RenderWorld::look_at(Scene& scene) {
    scene_serial_ = scene.serial();
    defaults_ = RenderSettings{};
    auto all = scene.find_objects_of_type<SceneRenderSettings>(true);
    found_ = Ref<SceneRenderSettings>(all.empty() ? nullptr : all.front());
    if (all.size() > 1)
        log::warningf("Scene '{}' has {} SceneRenderSettings; the one on object '{}' is used", scene.name(),
                      all.size(), all.front()->object().name());
}

void RenderWorld::offer(SceneRenderSettings& candidate) {
    // A candidate from a scene not looked at yet is ignored, since look_at searches that scene
    // itself. Settings already found keep their place.
    if (candidate.scene().serial() == scene_serial_ && !found_) found_ = Ref<SceneRenderSettings>(&candidate);
}

SceneRenderSettings* RenderWorld::scene_settings() {
    if (engine_.scene().serial() != scene_serial_) look_at(engine_.scene());
    return found_.get();
}

RenderSettings& RenderWorld::settings() {
    SceneRenderSettings* s = scene_settings();
    if (s) return *s;
    // This object is reset when another scene is looked at, so a reference to it should not be
    // kept across scenes.
    return defaults_;
}

}  // namespace nw
