#include "game_flow/number_text.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

namespace nw::game {

namespace {
// Clamped so that values beyond the int64 range (or not numbers) never reach a cast.
std::int64_t rounded(double value) {
    if (!std::isfinite(value)) return 0;
    const double r = std::round(value);
    if (r >= 9.0e18) return static_cast<std::int64_t>(9.0e18);
    if (r <= -9.0e18) return static_cast<std::int64_t>(-9.0e18);
    return static_cast<std::int64_t>(r);
}
}  // namespace

std::string fixed_no_decimals(double value) { return fmt::format("{}", rounded(value)); }

std::string timer_pattern(double value) {
    const std::int64_t r = rounded(value);
    const std::uint64_t magnitude = r < 0 ? static_cast<std::uint64_t>(-(r + 1)) + 1 : static_cast<std::uint64_t>(r);
    std::string digits = fmt::format("{:04}", magnitude);
    digits.insert(digits.size() - 2, 1, ':');
    return r < 0 ? "-" + digits : digits;
}

}  // namespace nw::game
