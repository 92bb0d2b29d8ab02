#pragma once
// AdsPolicy: how the ads package behaves without a real advertising network (headless runs,
// tests, the window's overlay): whether an ad fills, and how long it stays on screen, in real
// seconds (ads are asked for from frozen screens, where scaled time stands still).
//
//   no-fill         nothing is ever ready: requests show nothing and call nothing
//   complete:N      an ad shows and closes after N seconds; a rewarded video counts as watched
//   close-early:N   an ad shows and is closed after N seconds; a rewarded video counts as not
//                   watched to the end

#include <optional>
#include <string>
#include <string_view>

namespace nw {

enum class AdsFill { NoFill, Complete, CloseEarly };

struct AdsPolicy {
    AdsFill fill = AdsFill::Complete;
    double seconds = 3;

    // nullopt, with the reason in `problem`, for text that is not one of the forms above.
    static std::optional<AdsPolicy> parse(std::string_view text, std::string* problem = nullptr);
    // The form parse reads ("complete:3").
    std::string text() const;
};

}  // namespace nw
