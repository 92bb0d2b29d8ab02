#pragma once
// The frame clock: scaled and unscaled frame time, the fixed physics step, time since start
// and the global time scale. The engine advances it once per frame by the frame's real time
// (virtual in headless runs and tests, measured in the window).

namespace nw {

class FrameClock {
public:
    static constexpr double fixed_step = 0.02;
    // A long stall (a breakpoint, a slow load) must not turn into a huge jump of game time.
    static constexpr double max_delta_time = 1.0 / 3.0;

    // Scaled frame time; inside a physics step, the fixed step: the accumulator already holds
    // scaled time, so each step stands for fixed_step seconds of game time at any scale.
    float delta_time() const { return in_fixed_step_ ? static_cast<float>(fixed_step) : delta_; }
    float unscaled_delta_time() const { return unscaled_delta_; }
    float fixed_delta_time() const { return static_cast<float>(fixed_step); }
    // Scaled time since start (the start of this frame).
    double time() const { return time_; }
    // Real time since start, frozen or not.
    double unscaled_time() const { return unscaled_time_; }
    long long frame_count() const { return frame_; }

    float time_scale() const { return time_scale_; }
    // Negative or non-finite scales become 0.
    void set_time_scale(float scale);

    // Starts frame N+1, which took `real_dt` seconds of real time.
    void begin_frame(double real_dt);
    // Fixed steps: how many whole steps the scaled time accumulated this frame allows.
    bool take_fixed_step();
    void set_in_fixed_step(bool inside) { in_fixed_step_ = inside; }
    bool in_fixed_step() const { return in_fixed_step_; }

private:
    float delta_ = 0;
    float unscaled_delta_ = 0;
    double time_ = 0;
    double unscaled_time_ = 0;
    double accumulator_ = 0;
    float time_scale_ = 1;
    long long frame_ = 0;
    bool in_fixed_step_ = false;
};

}  // namespace nw
