// Frame step 1 of the engine: the scripted timeline's input, then its actions
// (engine/timeline_actions.h).

#include "platform/engine/engine.h"
#include "platform/engine/timeline_actions.h"
#include "platform/input/timeline.h"

namespace nw {

void Engine::sample_input() {
    if (timeline_) {
        const auto& actions = timeline_->advance(static_cast<int>(clock_.frame_count()), clock_.unscaled_time(),
                                                 clock_.time(), input_);
        input_.begin_frame(clock_.unscaled_delta_time());
        for (const TimelineEvent* event : actions) apply_timeline_action(*this, *event);
    } else {
        input_.begin_frame(clock_.unscaled_delta_time());
    }
}

}  // namespace nw
