#include "platform/services/ads_policy.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace nw {

std::optional<double> parse_policy_seconds(std::string_view text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (!std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

std::optional<AdsPolicy> AdsPolicy::parse(std::string_view text, std::string* problem) {
    auto fail = [&](std::string why) -> std::optional<AdsPolicy> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    if (text == "no-fill") return AdsPolicy{AdsFill::NoFill, 0};
    const size_t colon = text.find(':');
    const std::string_view word = text.substr(0, colon);
    AdsFill fill;
    if (word == "complete")
        fill = AdsFill::Complete;
    else if (word == "close-early")
        fill = AdsFill::CloseEarly;
    else
        return fail(fmt::format("'{}' is not an ads policy (no-fill, complete:SECONDS, close-early:SECONDS)", text));
    if (colon == std::string_view::npos) return fail(fmt::format("ads policy '{}' needs its seconds ('{}:3')", text, word));
    auto seconds = parse_policy_seconds(text.substr(colon + 1));
    if (!seconds)
        return fail(fmt::format("ads policy '{}': the seconds must be a number, 0 or more", text));
    return AdsPolicy{fill, *seconds};
}

std::string AdsPolicy::text() const {
    switch (fill) {
        case AdsFill::NoFill: return "no-fill";
        case AdsFill::Complete: return fmt::format("complete:{}", seconds);
        case AdsFill::CloseEarly: return fmt::format("close-early:{}", seconds);
    }
    return "?";
}

}  // namespace nw
