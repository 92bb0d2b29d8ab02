/*
 * Makes the platform's types known by name and fills a new engine with its services. The two
 * functions are independent: one takes no engine and touches each type once through type_of, the
 * other hands a given Engine the services it will own. A new platform type that scene data must
 * name needs a line in the first; a new system with a turn in the frame needs one in the second,
 * at the place where its turn comes.
 */
#include "platform/engine/register_types.h"

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/fpkit/first_person_player.h"
#include "platform/fpkit/weapon.h"
#include "platform/input/touch_controls.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_mesh_settings.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_world.h"
#include "platform/services/ads_package.h"
#include "platform/services/application.h"
#include "platform/services/cross_promotion.h"
#include "platform/services/debug_log.h"
#include "platform/services/online_services.h"
#include "platform/services/ticker.h"
#include "platform/services/trigger_log.h"
#include "platform/services/tween_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"

namespace nw {

// One list of every engine type that scene data can name.
void register_platform_types() {
    // Each call counts for its effect alone; nothing is kept here.
    type_of<SceneObject>();
    type_of<Component>();
    type_of<DebugLog>();
    type_of<Ticker>();
    type_of<TriggerLog>();
    type_of<TouchControls>();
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
    type_of<Collider>();
    type_of<BoxCollider>();
    type_of<SphereCollider>();
    type_of<CapsuleCollider>();
    type_of<RigidBody>();
    type_of<NavAgent>();
    type_of<NavMeshSettings>();
    type_of<AudioClip>();
    type_of<AudioSource>();
    type_of<AudioListener>();
    type_of<RectTransform>();
    type_of<Canvas>();
    type_of<CanvasScaler>();
    type_of<Text>();
    type_of<Image>();
    type_of<Selectable>();
    type_of<Button>();
    type_of<Toggle>();
    type_of<Slider>();
    type_of<Font>();
    type_of<Sprite>();
}

// Every service is handed over as a unique_ptr, so the engine owns it and no pointer stays here.
// Each one is built just before it is added: its constructor runs when the services above it are
// already in and those below do not exist yet. Moving a line therefore changes both the set-up
// order and the frame order.
void install_platform_services(Engine& engine) {
    // One line per service, in frame order.
    engine.add_service(std::make_unique<PhysicsWorld>());
    // Services that take the engine receive it while its own constructor is still running, so
    // their constructors can rely only on what the engine has set up by then.
    engine.add_service(std::make_unique<AdsPackage>(engine));
    engine.add_service(std::make_unique<CrossPromotion>(engine));
    engine.add_service(std::make_unique<OnlineServices>(engine));
    engine.add_service(std::make_unique<Application>(engine));
    engine.add_service(std::make_unique<AnimationSystem>());
    engine.add_service(std::make_unique<NavWorld>());
    engine.add_service(std::make_unique<AudioSystem>());
    engine.add_service(std::make_unique<TweenSystem>());
    // Drawing and GUI stand after animation, navigation and tweens, so a walk over the services
    // reaches them last.
    engine.add_service(std::make_unique<RenderWorld>(engine));
    engine.add_service(std::make_unique<UiSystem>(engine));
}

}  // namespace nw
