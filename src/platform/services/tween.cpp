/*
 * Turns calls such as move and rotate into tweens held by the engine's TweenSystem, and computes
 * the easing curves that system applies. The overloads taking a Transform first find the object it
 * belongs to, then join the SceneObject overloads, which pass the request to the system of the
 * owner's engine. The handle that comes back holds a system pointer and an id, and its methods
 * look the tween up by that id on each call. No tween state lives here.
 */
#include "platform/services/tween.h"

// tweeny's headers use fixed-width integers without including <cstdint> (GCC 12 no longer
// pulls it in on the way).
#include <cstdint>
#include <tweeny/tweeny.h>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/services/tween_system.h"

namespace nw {

namespace tween {

float eased(Ease ease, float t) {
    using E = tweeny::easing;
    t = clamp01(t);
    // With a start of 0 and an end of 1, tweeny's run returns the eased fraction itself: QuadIn at
    // 0.5 gives 0.25, Linear gives 0.5.
    switch (ease) {
        case Ease::Linear: return E::linear.run(t, 0.0f, 1.0f);
        case Ease::QuadIn: return E::quadraticIn.run(t, 0.0f, 1.0f);
        case Ease::QuadOut: return E::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::QuadInOut: return E::quadraticInOut.run(t, 0.0f, 1.0f);
        case Ease::CubicIn: return E::cubicIn.run(t, 0.0f, 1.0f);
        case Ease::CubicOut: return E::cubicOut.run(t, 0.0f, 1.0f);
        case Ease::CubicInOut: return E::cubicInOut.run(t, 0.0f, 1.0f);
        case Ease::QuartIn: return E::quarticIn.run(t, 0.0f, 1.0f);
        case Ease::QuartOut: return E::quarticOut.run(t, 0.0f, 1.0f);
        case Ease::QuartInOut: return E::quarticInOut.run(t, 0.0f, 1.0f);
        case Ease::QuintIn: return E::quinticIn.run(t, 0.0f, 1.0f);
        case Ease::QuintOut: return E::quinticOut.run(t, 0.0f, 1.0f);
        case Ease::QuintInOut: return E::quinticInOut.run(t, 0.0f, 1.0f);
        case Ease::SineIn: return E::sinusoidalIn.run(t, 0.0f, 1.0f);
        case Ease::SineOut: return E::sinusoidalOut.run(t, 0.0f, 1.0f);
        case Ease::SineInOut: return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
        case Ease::ExpoIn: return E::exponentialIn.run(t, 0.0f, 1.0f);
        case Ease::ExpoOut: return E::exponentialOut.run(t, 0.0f, 1.0f);
        case Ease::ExpoInOut: return E::exponentialInOut.run(t, 0.0f, 1.0f);
        case Ease::CircIn: return E::circularIn.run(t, 0.0f, 1.0f);
        case Ease::CircOut: return E::circularOut.run(t, 0.0f, 1.0f);
        case Ease::CircInOut: return E::circularInOut.run(t, 0.0f, 1.0f);
        case Ease::BackIn: return E::backIn.run(t, 0.0f, 1.0f);
        case Ease::BackOut: return E::backOut.run(t, 0.0f, 1.0f);
        case Ease::BackInOut: return E::backInOut.run(t, 0.0f, 1.0f);
        case Ease::ElasticIn: return E::elasticIn.run(t, 0.0f, 1.0f);
        case Ease::ElasticOut: return E::elasticOut.run(t, 0.0f, 1.0f);
        case Ease::ElasticInOut: return E::elasticInOut.run(t, 0.0f, 1.0f);
        case Ease::BounceIn: return E::bounceIn.run(t, 0.0f, 1.0f);
        case Ease::BounceOut: return E::bounceOut.run(t, 0.0f, 1.0f);
        case Ease::BounceInOut: return E::bounceInOut.run(t, 0.0f, 1.0f);
    }
    // Reached only by a value outside the enumerators, which then behaves as Linear.
    return t;
}

namespace {

// The object whose transform `t` is, searched in the owner's scene; nullptr after an error line.
SceneObject* object_of(Component& owner, Transform& t, const char* what) {
    // Compares addresses, so a copy of a transform is not found. The search walks the scene's
    // objects once per start, not per frame.
    for (const auto& o : owner.scene().objects())
        if (&o->transform() == &t && !o->destroyed()) return o.get();
    log::errorf("Tween: the transform given to {} (owner '{}', scene '{}') belongs to no live object of the scene; "
                "nothing moves",
                what, owner.object().name(), owner.scene().name());
    return nullptr;
}

}  // namespace

TweenHandle move(Component& owner, SceneObject& target, Vec3 to, float seconds, Ease ease) {
    return TweenSystem::instance(owner.engine()).start_move(owner, target, to, seconds, ease);
}

TweenHandle move(Component& owner, Transform& target, Vec3 to, float seconds, Ease ease) {
    SceneObject* o = object_of(owner, target, "move");
    // A refused start gives an empty handle, on which on_complete drops its callback and stop does
    // nothing.
    return o ? move(owner, *o, to, seconds, ease) : TweenHandle{};
}

TweenHandle rotate(Component& owner, SceneObject& target, Vec3 euler_to, float seconds, Ease ease) {
    // The angles become one quaternion, so full turns are lost: 370 degrees about an axis ends in
    // the same orientation as 10.
    return TweenSystem::instance(owner.engine())
        .start_rotate(owner, target, Quat::from_euler(euler_to), seconds, ease);
}

TweenHandle rotate(Component& owner, Transform& target, Vec3 euler_to, float seconds, Ease ease) {
    SceneObject* o = object_of(owner, target, "rotate");
    return o ? rotate(owner, *o, euler_to, seconds, ease) : TweenHandle{};
}

}  // namespace tween

// Replaces a callback set earlier. If the tween has already ended, its id is no longer found and
// `fn` is dropped without being called.
TweenHandle& TweenHandle::on_complete(std::function<void()> fn) {
    if (system_) system_->set_on_complete(id_, std::move(fn));
    return *this;
}

// The object stays where the last step put it. The id is kept, so the handle still converts to
// true afterwards; running() tells whether the tween is alive.
void TweenHandle::stop() {
    if (system_) system_->stop(id_);
}

// Already false inside the tween's own completion callback, because the system removes finished
// tweens before it calls back.
bool TweenHandle::running() const { return system_ && system_->running(id_); }

}  // namespace nw
