#include "platform/core/random.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine_state.h"

namespace nw {

namespace {

// As many bits as a float's mantissa holds, so neighbouring draws stay distinct floats.
constexpr int value_bits = 24;
constexpr double value_steps = static_cast<double>((std::uint64_t{1} << value_bits) - 1);

// A draw on an even grid over 0..1 whose ends are both reachable.
double unit(std::mt19937_64& engine) { return static_cast<double>(engine() >> (64 - value_bits)) / value_steps; }

}  // namespace

Random::Random(std::uint64_t seed_value) : engine_(seed_value) {}

void Random::seed(std::uint64_t seed_value) { engine_.seed(seed_value); }

int Random::range(int min, int max_exclusive) {
    if (max_exclusive <= min) return min;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max_exclusive) - min);
    // Draws below `threshold` would make the low results more likely than the rest; redraw.
    const std::uint64_t threshold = (0 - span) % span;
    std::uint64_t draw = engine_();
    while (draw < threshold) draw = engine_();
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(draw % span));
}

float Random::value() { return static_cast<float>(unit(engine_)); }

float Random::range(float min, float max_inclusive) {
    if (!std::isfinite(min) || !std::isfinite(max_inclusive) || max_inclusive <= min) return min;
    const double t = unit(engine_);
    // Blending in double reaches both ends exactly and cannot overflow for wide ranges.
    const double v = static_cast<double>(min) * (1.0 - t) + static_cast<double>(max_inclusive) * t;
    return std::clamp(static_cast<float>(v), min, max_inclusive);
}

Random& random() { return EngineState::current().random(); }

}  // namespace nw
