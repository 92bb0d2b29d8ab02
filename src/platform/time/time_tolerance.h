#pragma once
// The tolerances for comparing times, in one place with the reason for each. Times summed
// from frame times drift by rounding (six frames of 1/60 s make 0.1 s only nearly), so a
// moment counts as reached when it is this close.

namespace nw::time_tolerance {

// A wait or a delay of scaled or real seconds (routines, delayed calls, timed destroys),
// reached by adding frame times kept in doubles.
inline constexpr double wait = 1e-7;
// A tween's end: its elapsed time adds float frame times, which drift more.
inline constexpr double tween_end = 1e-6;
// A package's deadline in real time (an ad that closes after N seconds, a pop-up interval):
// taken at the first frame at or after it.
inline constexpr double deadline = 1e-9;
// The fixed-step accumulator: 0.02 s frames (50 fps) hold exactly one step.
inline constexpr double fixed_step = 1e-9;
// Seconds as a number of frames: 28 s at 60 fps is 1680 frames, not 1681.
inline constexpr double frame_count = 1e-9;

}  // namespace nw::time_tolerance
