/*
 * Counts a level's time down and hands over to the flow controller when it runs out. LateStart
 * refills the timer, and on_frame then does the rest.
 */
#include "game_flow/time_clock.h"

#include "game_flow/game_manager.h"
#include "game_flow/number_text.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/ui/text.h"

namespace nw::game {

void TimeClock::describe(nw::Describe<TimeClock>& d) {
    d.field("totalTime", &TimeClock::totalTime);
    d.field("timeLeft", &TimeClock::timeLeft);
    d.state("once", &TimeClock::once);
    d.field("timerText", &TimeClock::timerText);
    d.private_op("LateStart", &TimeClock::LateStart);
}

void TimeClock::on_start() { invoke("LateStart", late_start_delay); }

void TimeClock::LateStart() { timeLeft = totalTime; }

void TimeClock::on_frame() {
    GameManager* flow = GameManager::Instance.get();
    if (!flow) {
        // Said once, not every frame: the timer simply stands still without a flow controller.
        if (!missing_reported_)
            nw::log::error("TimeClock: no GameManager is registered in this scene; the timer stands still");
        missing_reported_ = true;
        return;
    }
    // Returning here leaves both the remaining time and the text as they were.
    if (flow->paused) return;
    if (timeLeft > 0) {
        timeLeft -= engine().clock().delta_time();
        timerText->set_text(timer_pattern(timeLeft));
    }
    // `once` stays set after the first expiry, so the game-over sequence cannot start twice.
    if (timeLeft < 0 && !once) {
        timeLeft = 0;
        once = true;
        // The routine runs on the flow controller, not on this timer.
        flow->start_routine(flow->OnGameOver(game_over_delay));
    }
}

}  // namespace nw::game
