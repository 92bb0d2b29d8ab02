#pragma once
// AnimationSystem: frame step 6 (late_frame) of the animation. Every live clip player and
// animator of the scene advances by the frame's scaled time and writes its pose, in the order
// they became live; animators then run their inverse-kinematics pass.
//
// Animated components put themselves on the system's list while they are live (on_enable to
// on_disable), so a frame costs nothing for objects without animation.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/frame_service.h"
#include "platform/core/ref.h"

namespace nw {

class AnimatedComponent : public Component {
public:
    // Advances playback by `dt` seconds of scaled time and writes the pose.
    virtual void animate(float dt) = 0;

    void on_enable() final;
    void on_disable() final;
};

class AnimationSystem : public FrameService {
public:
    void late_frame(Scene& scene) override;

    // Live animated components, in the order they became live (any scene).
    static const std::vector<Ref<AnimatedComponent>>& live();

private:
    std::vector<Ref<AnimatedComponent>> batch_;  // this frame's copy, reused
};

}  // namespace nw
