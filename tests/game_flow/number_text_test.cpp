// The two number formats of the shell's screens: the loading percentage (whole numbers,
// rounded) and the level timer's "00:00" pattern, which is a number with a colon, not a clock.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game_flow/number_text.h"

namespace nw::game {
namespace {

// Feeds tables of doubles to fixed_no_decimals and timer_pattern and compares the text that comes
// back. Each row carries its own reason, printed when that row fails; the checks are EXPECT, so
// the rows after a failure still run.
struct Case {
    double value;
    const char* shown;
    const char* why;
};

TEST(NumberText, PercentagesRoundToWholeNumbers) {
    // Truncation would give 45 for the first row and 89 for the second, since 0.9f widened to
    // double is slightly under 0.9.
    const Case cases[] = {
        {0.456 * 100, "46", "rounded, not truncated"},
        {0.9f * 100.0, "90", "the progress at which the screen lets the scene in, as a float"},
        {45.4, "45", "below the half rounds down"},
        {0.5, "1", "halves go away from zero"},
        {0, "0", "nothing loaded yet"},
        {-2.5, "-3", "halves away from zero on the negative side too"},
        {std::numeric_limits<double>::quiet_NaN(), "0", "not a number shows 0 rather than garbage"},
    };
    for (const Case& c : cases) EXPECT_EQ(fixed_no_decimals(c.value), c.shown) << c.why;
}

TEST(NumberText, TimerPatternPutsAColonBeforeTheLastTwoDigits) {
    // The value is rounded before the colon goes in: 59.6 becomes 60, padded to 0060, then 00:60,
    // with no carry into minutes.
    const Case cases[] = {
        {100, "01:00", "a hundred seconds are not one minute forty"},
        {75, "00:75", "seconds over 59 stay as they are"},
        {59.6, "00:60", "rounded to the whole second first"},
        {59.4, "00:59", "below the half rounds down"},
        {9.5, "00:10", "halves go away from zero"},
        {0.4, "00:00", "under half a second left"},
        {-0.02, "00:00", "the frame the time runs out shows zero without a sign"},
        {-75, "-00:75", "a negative value keeps its sign"},
        {12345, "123:45", "more than four digits grow to the left"},
    };
    for (const Case& c : cases) EXPECT_EQ(timer_pattern(c.value), c.shown) << c.value << ": " << c.why;
}

}  // namespace
}  // namespace nw::game
