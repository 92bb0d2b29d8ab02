#pragma once
// Tweening: moving and turning a scene object's transform over a duration of scaled time, with
// an easing curve. A tween belongs to a component (its owner): it ends without completing when
// the owner or the moved object is destroyed, and goes on while the owner is disabled. Tweens
// advance at frame step 6, in the engine's TweenSystem (tween_system.h); at time scale 0 they
// stand still. Positions and rotations are world values; a rotation turns along the shortest arc.
//
//   tween::move(*this, door, {0, 3, 0}, 2).on_complete([this] { ... });
//
// Two tweens of the same kind on one object both run; the one started later writes last.

#include <functional>

#include "platform/core/enum_info.h"
#include "platform/core/math.h"

namespace nw {

class Component;
class SceneObject;
class Transform;
class TweenSystem;

namespace tween {

enum class Ease {
    Linear,
    QuadIn, QuadOut, QuadInOut,
    CubicIn, CubicOut, CubicInOut,
    QuartIn, QuartOut, QuartInOut,
    QuintIn, QuintOut, QuintInOut,
    SineIn, SineOut, SineInOut,
    ExpoIn, ExpoOut, ExpoInOut,
    CircIn, CircOut, CircInOut,
    BackIn, BackOut, BackInOut,
    ElasticIn, ElasticOut, ElasticInOut,
    BounceIn, BounceOut, BounceInOut,
};

// The eased fraction of the way at fraction `t` (0..1) of the time; 0 at 0 and 1 at 1, and
// outside 0..1 in between for the back and elastic curves.
float eased(Ease ease, float t);

}  // namespace tween

// A started tween; empty when the start was refused. Valid while its engine lives.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(TweenSystem* system, unsigned long long id) : system_(system), id_(id) {}

    // Called once, at frame step 6, when the tween reaches its target: not when it is stopped
    // or ends with its owner. It runs as the owner's code (an error in it is one log line).
    TweenHandle& on_complete(std::function<void()> fn);
    void stop();
    bool running() const;
    explicit operator bool() const { return id_ != 0; }

private:
    TweenSystem* system_ = nullptr;
    unsigned long long id_ = 0;
};

namespace tween {

// Moves `target` to the world position `to` over `seconds` of scaled time. A duration of 0 or
// less ends at the next step 6; one that is not a number is an error line and counts as 0.
TweenHandle move(Component& owner, SceneObject& target, Vec3 to, float seconds, Ease ease = Ease::Linear);
// The same for a transform; it must be the transform of an object in the owner's scene.
TweenHandle move(Component& owner, Transform& target, Vec3 to, float seconds, Ease ease = Ease::Linear);
// Turns `target` to the world rotation of the Euler angles `euler_to` (degrees).
TweenHandle rotate(Component& owner, SceneObject& target, Vec3 euler_to, float seconds, Ease ease = Ease::Linear);
TweenHandle rotate(Component& owner, Transform& target, Vec3 euler_to, float seconds, Ease ease = Ease::Linear);

}  // namespace tween
}  // namespace nw

NW_ENUM_NAMES(nw::tween::Ease, "Linear", "QuadIn", "QuadOut", "QuadInOut", "CubicIn", "CubicOut", "CubicInOut",
              "QuartIn", "QuartOut", "QuartInOut", "QuintIn", "QuintOut", "QuintInOut", "SineIn", "SineOut",
              "SineInOut", "ExpoIn", "ExpoOut", "ExpoInOut", "CircIn", "CircOut", "CircInOut", "BackIn", "BackOut",
              "BackInOut", "ElasticIn", "ElasticOut", "ElasticInOut", "BounceIn", "BounceOut", "BounceInOut");
