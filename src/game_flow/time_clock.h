#pragma once
// TimeClock: a timed level's countdown on the HUD. One second after the start the remaining
// time is set to the level's time; from then on each frame takes the frame's game time off
// it and shows it in the pattern "00:00" (whole seconds, a ':' before the last two digits:
// 75 s shows "00:75"). When the time has run out it starts the flow controller's game-over
// sequence, once. While the flow controller's pause toggle is on the timer neither counts nor
// redraws; frozen (time scale 0) it redraws the same value.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace nw {
class Text;
}

namespace nw::game {

class TimeClock : public nw::Component {
    NW_COMPONENT(TimeClock)

    static constexpr double late_start_delay = 1;  // seconds of game time
    static constexpr float game_over_delay = 1;    // seconds of real time before the screen

    float totalTime = 100;
    float timeLeft = 100;
    bool once = false;
    nw::Ref<nw::Text> timerText;

    // Sets timeLeft to totalTime; runs one second after the start.
    void LateStart();

    void on_start() override;
    void on_frame() override;

private:
    bool missing_reported_ = false;
};

}  // namespace nw::game
