#pragma once
// The text form of a headless package policy, shared by the ads package and cross-promotion:
// "no-fill", or "WORD:SECONDS" with WORD one of the policy's words and SECONDS a finite number,
// 0 or more ("complete:3", "click:2").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nw {

struct PolicyForm {
    std::string_view name;     // "ads policy"
    std::string_view article;  // "an": "'x' is not an ads policy"
    std::vector<std::string_view> words;  // the words that take seconds
    std::string_view example_seconds;     // shown when the seconds are missing ("complete:3")
};

struct PolicyChoice {
    int word = -1;  // index into PolicyForm::words; -1 is "no-fill"
    double seconds = 0;
};

// nullopt, with one line saying why in `problem`, for text of another form.
std::optional<PolicyChoice> parse_policy(std::string_view text, const PolicyForm& form, std::string* problem);

// Reads "N" as a finite number of seconds, 0 or more.
std::optional<double> parse_policy_seconds(std::string_view text);

}  // namespace nw
