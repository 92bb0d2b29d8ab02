#pragma once
// Ticker: invokes its OnTick list every `interval` seconds, `count` times (0 = forever), then
// its OnDone list. It runs as a timed routine, in scaled time unless `real_time` is set, and
// logs each tick when `log_ticks` is set. A small designer tool for timed scene wiring.

#include "platform/core/component.h"
#include "platform/core/event_list.h"

namespace nw {

class Ticker : public Component {
    NW_COMPONENT(Ticker)

    float interval = 1;
    int count = 0;
    bool real_time = false;
    bool log_ticks = false;
    EventList OnTick;
    EventList OnDone;

    int ticks = 0;  // run-time state: ticks so far

    void on_start() override;
    void Restart();
    void Stop();

private:
    Routine run();
    RoutineHandle routine_;
};

}  // namespace nw
