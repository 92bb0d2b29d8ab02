/*
 * Parses the policy text in steps, from the word before the colon to the seconds after it, so that
 * each kind of mistake gets its own message.
 */
#include "platform/services/policy_text.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace nw {

std::optional<double> parse_policy_seconds(std::string_view text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "2s" is refused because the end is
    // not reached.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // from_chars also accepts "inf" and "nan", which are no use as a delay.
    if (!std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

std::optional<PolicyChoice> parse_policy(std::string_view text, const PolicyForm& form, std::string* problem) {
    auto fail = [&](std::string why) -> std::optional<PolicyChoice> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    if (text == "no-fill") return PolicyChoice{};
    const size_t colon = text.find(':');
    // Without a colon this is the whole text, so a bare "click" is still recognised and gets the
    // message about missing seconds.
    const std::string_view word = text.substr(0, colon);
    int index = -1;
    std::string forms = "no-fill";
    for (size_t i = 0; i < form.words.size(); ++i) {
        if (form.words[i] == word) index = static_cast<int>(i);
        forms += fmt::format(", {}:SECONDS", form.words[i]);
    }
    if (index < 0) return fail(fmt::format("'{}' is not {} {} ({})", text, form.article, form.name, forms));
    if (colon == std::string_view::npos)
        return fail(fmt::format("{} '{}' needs its seconds ('{}:{}')", form.name, text, word, form.example_seconds));
    auto seconds = parse_policy_seconds(text.substr(colon + 1));
    if (!seconds) return fail(fmt::format("{} '{}': the seconds must be a number, 0 or more", form.name, text));
    // With the words close and click, "click:2" gives index 1 and 2 seconds.
    return PolicyChoice{index, *seconds};
}

}  // namespace nw
