#pragma once
// The content check for flickering lights. Lights that flash more than three times a second
// can set off seizures in photosensitive players, so `nightward check` warns about every
// flicker setting (QT_LightBlink, QT_LightBlinkTrigger) that would flash faster. The
// components themselves flicker exactly as set: the limit is the content's to keep.
//
// A flash is a rise and a fall of brightness: two changes of intensity. A flicker takes a new
// intensity after a pause drawn evenly from [MinTime, MaxTime], at most once a frame, so it
// changes about 1 / mean pause times a second (at most `frame_rate`). A range whose dim end is
// at least 90% of its bright end is a shimmer, not a flash.

#include <string_view>

namespace nw {
class Scene;
}

namespace nw::game {

struct FlickerSetting {
    float min_time = 0;
    float max_time = 0;
    float min_intensity = 0;
    float max_intensity = 0;
};

inline constexpr double max_flashes_per_second = 3;
inline constexpr double flicker_frame_rate = 60;

// About how many times a second the setting flashes (0 for a shimmer or a steady light).
double flashes_per_second(const FlickerSetting& setting);

// One warning line for each flicker of the scene (active or not) that flashes more than
// max_flashes_per_second; returns how many it wrote.
int warn_fast_flicker(const Scene& scene);

}  // namespace nw::game
