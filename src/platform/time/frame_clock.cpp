/*
 * Scales and caps each frame's real time into game time, and feeds the same amount to an
 * accumulator that take_fixed_step drains one physics step at a time.
 */
#include "platform/time/frame_clock.h"
#include "platform/time/time_tolerance.h"

#include <algorithm>
#include <cmath>

namespace nw {

void FrameClock::set_time_scale(float scale) { time_scale_ = std::isfinite(scale) && scale > 0 ? scale : 0.0f; }

void FrameClock::begin_frame(double real_dt) {
    if (!std::isfinite(real_dt) || real_dt < 0) real_dt = 0;
    ++frame_;
    unscaled_delta_ = static_cast<float>(real_dt);
    unscaled_time_ += real_dt;
    double scaled = std::min(real_dt * time_scale_, max_delta_time);
    delta_ = static_cast<float>(scaled);
    time_ += scaled;
    accumulator_ += scaled;
}

bool FrameClock::take_fixed_step() {
    if (accumulator_ + time_tolerance::fixed_step < fixed_step) return false;
    // Clamped because the tolerance can admit a step slightly short of 0.02.
    accumulator_ = std::max(0.0, accumulator_ - fixed_step);
    return true;
}

}  // namespace nw
