#include "platform/services/ticker.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace nw {

void Ticker::describe(Describe<Ticker>& d) {
    d.field("interval", &Ticker::interval);
    d.field("count", &Ticker::count);
    d.field("real_time", &Ticker::real_time);
    d.field("log_ticks", &Ticker::log_ticks);
    d.field("OnTick", &Ticker::OnTick);
    d.field("OnDone", &Ticker::OnDone);
    d.state("ticks", &Ticker::ticks);
    d.op("Restart", &Ticker::Restart);
    d.op("Stop", &Ticker::Stop);
}

void Ticker::on_start() { Restart(); }

void Ticker::Restart() {
    Stop();
    ticks = 0;
    routine_ = start_routine(run());
}

void Ticker::Stop() {
    if (routine_) stop_routine(routine_);
    routine_ = {};
}

Routine Ticker::run() {
    // A zero or negative interval would tick every frame forever; wait at least a frame.
    const double wait = interval > 0 ? interval : 0;
    while (count <= 0 || ticks < count) {
        // One suspension point for both clocks (clang 14 crashes splitting two here).
        co_await (real_time ? wait_real_seconds(wait) : wait_seconds(wait));
        ++ticks;
        if (log_ticks) log::infof("{}: tick {}", object().name(), ticks);
        OnTick.invoke();
    }
    OnDone.invoke();
}

}  // namespace nw
