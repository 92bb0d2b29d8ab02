/*
 * Registers engine types for scene data and gives an engine its animation and render services. The
 * two functions are independent of each other here: one touches only type registration, the other
 * only the engine passed in.
 */
#include "platform/register_types.h"

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/fpkit/first_person_player.h"
#include "platform/fpkit/weapon.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_world.h"
#include "platform/services/debug_log.h"
#include "platform/services/ticker.h"

namespace nw {

// One list of every engine type that scene data can name.
void register_platform_types() {
    // The results of these calls are dropped; they are made for the registration that type_of
    // brings about.
    type_of<SceneObject>();
    type_of<Component>();
    type_of<DebugLog>();
    type_of<Ticker>();
    type_of<AnimationClip>();
    type_of<AnimatorController>();
    type_of<ClipPlayer>();
    type_of<Animator>();
    type_of<Light>();
    type_of<Material>();
    type_of<MeshRenderer>();
    type_of<SceneRenderSettings>();
    type_of<FirstPersonPlayer>();
    type_of<Weapon>();
}

void install_platform_services(Engine& engine) {
    // One line per service, in frame order.
    engine.add_service(std::make_unique<AnimationSystem>());
    // Added after AnimationSystem, so that in frame order animation comes before rendering. The
    // engine takes ownership through the unique_ptr.
    engine.add_service(std::make_unique<RenderWorld>(engine));
}

}  // namespace nw
