#pragma once
// Seeded random numbers. The generator is the 64-bit Mersenne Twister, whose output the C++
// standard fixes bit for bit; the reductions to ranges are our own, so a seed gives the same
// numbers on every machine and standard library.

#include <cstdint>
#include <random>

namespace nw {

class Random {
public:
    explicit Random(std::uint64_t seed_value = 0);
    void seed(std::uint64_t seed_value);

    // min inclusive, max exclusive; max <= min gives min.
    int range(int min, int max_exclusive);
    // Both ends inclusive; max <= min, or a bound that is not finite, gives min.
    float range(float min, float max_inclusive);
    // 0..1, both ends inclusive.
    float value();

private:
    std::mt19937_64 engine_;
};

// The generator of the engine working now (see EngineState), seeded with the engine's seed;
// outside every engine, the process's own, seed 0 until someone seeds it.
Random& random();

}  // namespace nw
