/*
 * Estimates how often a light flashes and logs a warning for each setting above the limit.
 * warn_fast_flicker goes through both kinds of blinking component, packs their ranges into a
 * FlickerSetting and adds up the 0 or 1 that warn_if_fast returns. The scene itself is only read.
 */
#include "environment/flicker_lint.h"

#include <algorithm>
#include <cmath>

#include "environment/qt_light_blink.h"
#include "environment/qt_light_blink_trigger.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace nw::game {

namespace {

// Below this share of the bright end, a change of intensity counts as a flash.
constexpr float shimmer_share = 0.9f;

// The mean pause that keeps a flicker at the limit.
constexpr double slowest_unsafe_pause = 1.0 / (2 * max_flashes_per_second);

int warn_if_fast(const Component& c, const FlickerSetting& s) {
    const double flashes = flashes_per_second(s);
    // A rate exactly at the limit passes without a warning.
    if (flashes <= max_flashes_per_second) return 0;
    log::warningf("Scene '{}', object '{}', {}: the light flashes about {:.0f} times a second (MinTime {}, MaxTime {}); "
                  "more than {:.0f} flashes a second can harm photosensitive players: make (MinTime + MaxTime) / 2 at "
                  "least {:.3f} s, or narrow the intensity range",
                  c.scene().name(), c.object().name(), c.type_info().name, flashes, s.min_time, s.max_time,
                  max_flashes_per_second, slowest_unsafe_pause);
    return 1;
}

}  // namespace

double flashes_per_second(const FlickerSetting& s) {
    // Sorting the two ends makes a range entered the wrong way round give the same result.
    const float bright = std::max(s.min_intensity, s.max_intensity);
    const float dim = std::min(s.min_intensity, s.max_intensity);
    // A light whose bright end is not above 0 never lights up, so it cannot flash. With a bright
    // end of 2 the threshold is 1.8: a range of 1.9 to 2 is a shimmer, 1 to 2 flashes.
    if (!(bright > 0) || dim >= shimmer_share * bright) return 0;
    const double mean_pause = (static_cast<double>(s.min_time) + s.max_time) / 2;
    // Comparing before dividing keeps a mean pause of 0 from being a divisor. Pauses of 0.05 and
    // 0.15 average 0.1, giving 10 changes and 5 flashes a second; pauses of 0 give 60 changes and
    // 30 flashes.
    const double changes = mean_pause > 1 / flicker_frame_rate ? 1 / mean_pause : flicker_frame_rate;
    return changes / 2;
}

int warn_fast_flicker(const Scene& scene) {
    int warnings = 0;
    // These lights count only with BlinkOn set; the triggers below are checked without such a
    // condition.
    for (const QT_LightBlink* b : scene.find_objects_of_type<QT_LightBlink>(true))
        if (b->BlinkOn) warnings += warn_if_fast(*b, {b->MinTime, b->MaxTime, b->MinIntensity, b->MaxIntensity});
    for (const QT_LightBlinkTrigger* t : scene.find_objects_of_type<QT_LightBlinkTrigger>(true))
        warnings += warn_if_fast(*t, {t->MinTime, t->MaxTime, t->MinIntensity, t->MaxIntensity});
    return warnings;
}

}  // namespace nw::game
