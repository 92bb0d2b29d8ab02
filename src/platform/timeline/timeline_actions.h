#pragma once
// The timeline's actions, carried out on a running engine at the start of their frame (frame
// step 1): calls (whose results are logged), placement, activation, destruction, time scale,
// log lines, clicks and taps. The timeline (timeline.h) reads the file and plays the input
// events; play_timeline_frame joins both halves for the engine. A target that is missing when
// its action is due is one error line at that frame.

namespace nw {

class EngineContext;
class Timeline;
struct TimelineEvent;

void apply_timeline_action(EngineContext& engine, const TimelineEvent& event);

// Frame step 1 with a timeline: this frame's input events go to the engine's input, the input
// is sampled, then the actions due now are carried out in file order.
void play_timeline_frame(Timeline& timeline, EngineContext& engine);

}  // namespace nw
