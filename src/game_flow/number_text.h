#pragma once
// The two number formats the shell's screens print.

#include <string>

namespace nw::game {

// A whole number, rounded half away from zero: 45.6 -> "46", 0.5 -> "1", -2.5 -> "-3".
std::string fixed_no_decimals(double value);

// The level timer's pattern: the value rounded to a whole number (half away from zero), at least
// four digits, and a ':' before the last two. It is not a clock: 100 -> "01:00", 75 -> "00:75",
// 59.6 -> "00:60", 12345 -> "123:45". A value that rounds to 0 shows "00:00" without a sign;
// other negative values carry a leading '-'.
std::string timer_pattern(double value);

}  // namespace nw::game
