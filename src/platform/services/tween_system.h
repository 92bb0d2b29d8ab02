#pragma once
// TweenSystem: the engine's running tweens (tween.h), advanced by the frame's scaled time at
// frame step 6 (late_frame). Completion callbacks run after every tween of the frame has
// advanced, in the order the tweens were started; a tween started from a callback first
// advances in the next frame.

#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/engine_context.h"
#include "platform/core/handle.h"
#include "platform/services/tween.h"

namespace nw {

class TweenSystem : public FrameService {
public:
    // The engine's system; added to the engine on first use when it has none.
    static TweenSystem& instance(EngineContext& engine);

    TweenHandle start_move(Component& owner, SceneObject& target, Vec3 to, float seconds, tween::Ease ease);
    TweenHandle start_rotate(Component& owner, SceneObject& target, Quat to, float seconds, tween::Ease ease);

    void set_on_complete(unsigned long long id, std::function<void()> fn);
    void stop(unsigned long long id);
    bool running(unsigned long long id) const;
    size_t running_count() const { return tweens_.size(); }

    void late_frame(Scene& scene) override;

private:
    struct Tween {
        unsigned long long id = 0;
        Handle owner;
        Handle target;
        bool turns = false;  // a rotation, else a move
        Vec3 from_position, to_position;
        Quat from_rotation, to_rotation;
        double duration = 0;
        double elapsed = 0;
        tween::Ease ease = tween::Ease::Linear;
        std::function<void()> on_complete;
    };

    TweenHandle start(Tween t, const char* what, float seconds);
    Tween* find(unsigned long long id);

    std::vector<Tween> tweens_;
    unsigned long long next_id_ = 1;
};

}  // namespace nw
