#pragma once
// The timeline's actions, carried out on a running engine at the start of their frame (frame
// step 1): calls (whose results are logged), placement, activation, destruction, time scale,
// log lines, clicks and taps. The timeline itself (input/timeline.h) reads the file and plays
// the input events; this is the other half. A target that is missing when its action is due
// is one error line at that frame.

namespace nw {

class Engine;
struct TimelineEvent;

void apply_timeline_action(Engine& engine, const TimelineEvent& event);

}  // namespace nw
