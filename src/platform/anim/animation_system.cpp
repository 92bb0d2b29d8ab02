/*
 * Keeps one process-wide list of enabled animated components, whatever their scene, and animates
 * those of the given scene each time late_frame() runs. Components join in on_enable() and leave
 * in on_disable(). List order is animation order, so disabling and enabling a component again
 * moves it to the end.
 */
#include "platform/anim/animation_system.h"

#include <algorithm>

#include "platform/core/callback_guard.h"
#include "platform/core/scene.h"
#include "platform/time/frame_clock.h"
#include "platform/core/engine_context.h"

namespace nw {

namespace {

std::vector<Ref<AnimatedComponent>>& live_list() {
    static std::vector<Ref<AnimatedComponent>> list;
    return list;
}

}  // namespace

void AnimatedComponent::on_enable() { live_list().push_back(Ref<AnimatedComponent>(this)); }

void AnimatedComponent::on_disable() {
    // Entries whose component is already absent (destroyed) go too.
    std::erase_if(live_list(), [this](const Ref<AnimatedComponent>& r) {
        AnimatedComponent* c = r.get();
        return !c || c == this;
    });
}

const std::vector<Ref<AnimatedComponent>>& AnimationSystem::live() { return live_list(); }

void AnimationSystem::late_frame(Scene& scene) {
    const float dt = scene.engine().clock().delta_time();
    // A copy: sampling can enable, disable or destroy components.
    batch_ = live_list();
    for (const Ref<AnimatedComponent>& r : batch_) {
        AnimatedComponent* c = r.get();
        // The copy may still hold components that were destroyed or disabled earlier in this loop,
        // so each one is checked just before its turn.
        if (!c || &c->scene() != &scene || !c->is_active_and_enabled()) continue;
        guarded(c, "animation", [&] { c->animate(dt); });
    }
}

}  // namespace nw
