// The frame clock: time scale, the clamp of long frames, how many fixed steps a frame holds,
// and the delta time a component reads inside and outside a fixed step.

#include "platform/time/frame_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/component.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"

namespace nw {
namespace {

constexpr double step = FrameClock::fixed_step;

// Runs `frames` frames of `real_dt` at `scale`; counts the fixed steps and sums the delta
// time read inside them.
struct ClockRun {
    FrameClock clock;
    int steps = 0;
    double step_time = 0;

    ClockRun(float scale, double real_dt, int frames) {
        clock.set_time_scale(scale);
        for (int i = 0; i < frames; ++i) {
            clock.begin_frame(real_dt);
            while (clock.take_fixed_step()) {
                clock.set_in_fixed_step(true);
                ++steps;
                step_time += clock.delta_time();
                clock.set_in_fixed_step(false);
            }
        }
    }
};

TEST(FrameClock, ScaleAppliesToGameTimeButNotToRealTime) {
    const struct {
        float scale;
        double real_dt;
    } cases[] = {{1, 1.0 / 60}, {0.5f, 1.0 / 60}, {2, 1.0 / 30}, {0, 1.0 / 60}, {0.25f, 0.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", frame " << c.real_dt);
        ClockRun run(c.scale, c.real_dt, 3);
        EXPECT_FLOAT_EQ(run.clock.delta_time(), static_cast<float>(c.real_dt * c.scale));
        EXPECT_FLOAT_EQ(run.clock.unscaled_delta_time(), static_cast<float>(c.real_dt));
        EXPECT_NEAR(run.clock.time(), 3 * c.real_dt * c.scale, 1e-12);
        EXPECT_NEAR(run.clock.unscaled_time(), 3 * c.real_dt, 1e-12);
        EXPECT_EQ(run.clock.frame_count(), 3);
    }
}

TEST(FrameClock, ALongFrameIsClampedInGameTimeOnly) {
    const struct {
        float scale;
        double real_dt;
    } cases[] = {{1, 2.0}, {2, 0.25}, {1, FrameClock::max_delta_time}, {0.1f, 2.0}, {1, 0.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", frame " << c.real_dt);
        FrameClock clock;
        clock.set_time_scale(c.scale);
        clock.begin_frame(c.real_dt);
        const double scaled = std::min(c.real_dt * c.scale, FrameClock::max_delta_time);
        EXPECT_FLOAT_EQ(clock.delta_time(), static_cast<float>(scaled));
        EXPECT_NEAR(clock.time(), scaled, 1e-12);
        EXPECT_NEAR(clock.unscaled_time(), c.real_dt, 1e-12);
        EXPECT_LE(clock.time(), FrameClock::max_delta_time + 1e-12);
    }
}

TEST(FrameClock, AFrameTimeThatIsNotANumberOrNegativeCountsAsZero) {
    for (double bad : {-0.5, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        FrameClock clock;
        clock.begin_frame(bad);
        EXPECT_EQ(clock.delta_time(), 0);
        EXPECT_EQ(clock.unscaled_time(), 0);
        EXPECT_FALSE(clock.take_fixed_step());
    }
}

TEST(FrameClock, AFrameHoldsAsManyStepsAsItsScaledTimeHasWholeFixedSteps) {
    const struct {
        float scale;
        double real_dt;
        int frames;
    } cases[] = {
        {1, 1.0 / 50, 50},  // one step a frame despite rounding
        {1, 1.0 / 60, 60}, {0.5f, 1.0 / 60, 60}, {2, 1.0 / 60, 60},
        {0, 1.0 / 60, 60},  // frozen: no steps at all
        {1, 1.0, 1},        // clamped to a third of a second
        {1, 1.0 / 120, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", " << c.frames << " frames of " << c.real_dt);
        ClockRun run(c.scale, c.real_dt, c.frames);
        const double game_time = run.clock.time();
        EXPECT_EQ(run.steps, static_cast<int>(std::floor(game_time / step + 1e-6)));
    }
}

TEST(FrameClock, InsideAStepDeltaTimeIsTheFixedStepAtEveryScale) {
    for (float scale : {1.0f, 0.5f, 2.0f, 0.25f}) {
        SCOPED_TRACE(scale);
        ClockRun run(scale, 1.0 / 60, 120);
        ASSERT_GT(run.steps, 0);
        // The steps stand for the game time that passed, less what waits for the next step.
        EXPECT_NEAR(run.step_time, run.steps * step, 1e-5);
        EXPECT_GT(run.step_time, run.clock.time() - step - 1e-6);
        EXPECT_LE(run.step_time, run.clock.time() + 1e-6);
    }
}

// Records the delta time it reads in its physics steps and frames.
class DeltaProbe : public Component {
    NW_COMPONENT(DeltaProbe)

public:
    float step_delta = -1;
    float frame_delta = -1;
    float fixed_delta = -1;
    void on_physics_step() override {
        step_delta = engine().clock().delta_time();
        fixed_delta = engine().clock().fixed_delta_time();
    }
    void on_frame() override { frame_delta = engine().clock().delta_time(); }
};
void DeltaProbe::describe(Describe<DeltaProbe>&) {}

TEST(FrameClock, ComponentsReadTheFixedStepInStepsAndTheScaledFrameOutside) {
    for (float scale : {1.0f, 0.5f, 3.0f}) {
        SCOPED_TRACE(scale);
        Engine engine;
        auto* probe = engine.reset_scene("Clock").create_object("probe")->add_component<DeltaProbe>();
        engine.clock().set_time_scale(scale);
        engine.run_frames(10);
        EXPECT_FLOAT_EQ(probe->step_delta, static_cast<float>(step));
        EXPECT_FLOAT_EQ(probe->fixed_delta, static_cast<float>(step));
        EXPECT_FLOAT_EQ(probe->frame_delta, static_cast<float>(engine.frame_interval() * scale));
        EXPECT_FALSE(engine.clock().in_fixed_step());
    }
}

}  // namespace
}  // namespace nw
