/*
 * Checks that the random generator repeats exactly for a seed and keeps to its bounds. Integer
 * ranges leave out the upper bound while float ranges may include it. Sequences are compared
 * through one mixed run of draws, and bounds are checked over many draws from fixed seeds, so a
 * result does not vary between runs.
 */
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

namespace nw {
namespace {

// A mixed run of draws, so every kind of call takes part in the sequence.
std::vector<double> draws(Random& r) {
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(r.range(0, 1000));
        out.push_back(r.range(-5.0f, 5.0f));
        out.push_back(r.value());
    }
    return out;
}

TEST(Random, SeedRepeatsItsSequence) {
    Random a(42);
    Random b(42);
    const auto first = draws(a);
    EXPECT_EQ(first, draws(b));

    // Reseeding must reset the whole state, even after 150 draws.
    a.seed(42);
    EXPECT_EQ(draws(a), first);

    Random c(43);
    EXPECT_NE(draws(c), first);
}

TEST(Random, SequenceIsFixedForASeed) {
    // Saved runs replay from a seed, so these numbers must never change with the machine or
    // the standard library.
    Random r(12345);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i) ints.push_back(r.range(0, 1000));
    EXPECT_EQ(ints, std::vector<int>({346, 521, 285, 954, 996, 45}));
    // This value follows the six integers above, so it also depends on how much state each integer
    // draw uses up.
    EXPECT_FLOAT_EQ(r.value(), 0.0286626834f);
}

TEST(Random, IntRangeCoversLowerBoundButNeverTheUpper) {
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, std::set<int>({-2, -1, 0, 1, 2}));
}

TEST(Random, FloatsStayWithinInclusiveBoundsAndSpreadOverThem) {
    Random r(9);
    // The starting values lie outside the ranges, so the first draw replaces them.
    float low = 10, high = -10, low01 = 2, high01 = -1;
    for (int i = 0; i < 2000; ++i) {
        const float v = r.range(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
        low = std::min(low, v);
        high = std::max(high, v);
        const float u = r.value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        low01 = std::min(low01, u);
        high01 = std::max(high01, u);
    }
    EXPECT_LT(low, -1.45f);
    EXPECT_GT(high, 2.45f);
    EXPECT_LT(low01, 0.01f);
    EXPECT_GT(high01, 0.99f);
}

TEST(Random, DegenerateRangesGiveTheMinimum) {
    Random r(1);
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
    // The range holds a single value, because the upper bound is left out.
    EXPECT_EQ(r.range(INT_MIN, INT_MIN + 1), INT_MIN);
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(r.range(3.0f, 1.0f), 3.0f);
}

TEST(Random, WidestIntRangeDoesNotOverflow) {
    Random r(3);
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        // The width, INT_MAX - INT_MIN, is 2^32 - 1 and does not fit in an int; computing it in
        // signed arithmetic would overflow.
        const int v = r.range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, SharedInstanceFollowsItsSeed) {
    // The shared generator keeps its state between callers, so it is seeded here before the
    // comparison.
    random().seed(77);
    Random own(77);
    EXPECT_EQ(draws(random()), draws(own));
}

}  // namespace
}  // namespace nw
