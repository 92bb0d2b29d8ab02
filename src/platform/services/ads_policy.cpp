/*
 * Converts an ads policy between its text form and its fields, leaving the parsing to
 * parse_policy.
 */
#include "platform/services/ads_policy.h"

#include <fmt/format.h>

#include "platform/services/policy_text.h"

namespace nw {

std::optional<AdsPolicy> AdsPolicy::parse(std::string_view text, std::string* problem) {
    static const PolicyForm form{"ads policy", "an", {"complete", "close-early"}, "3"};
    auto choice = parse_policy(text, form, problem);
    if (!choice) return std::nullopt;
    // The order matches the words in form: word 0 is complete, word 1 close-early, and a negative
    // word means no-fill. Change both lists together.
    static constexpr AdsFill fills[] = {AdsFill::Complete, AdsFill::CloseEarly};
    return AdsPolicy{choice->word < 0 ? AdsFill::NoFill : fills[choice->word], choice->seconds};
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
