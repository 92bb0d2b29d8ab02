/*
 * Draws a level's cash, shows it and pays it into the stored currency, with a rewarded video to
 * double it. on_start draws and pays before it subscribes to RewardDoubleCash, so DoubleXCash has
 * a sum to work on. On2xRewardedVideo only asks for the video; the doubling happens when the
 * notification arrives. totalCashSum carries the amount from one step to the next, and the store
 * receives each payment as an addition.
 */
#include "game_flow/level_complete_canvas.h"

#include <limits>
#include <string>

#include "game_flow/stored_progress.h"
#include "monetisation/ads_manager.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/ui/text.h"

namespace nw::game {

void LevelCompleteCanvas::describe(nw::Describe<LevelCompleteCanvas>& d) {
    d.field("levelCashTxt", &LevelCompleteCanvas::levelCashTxt);
    d.field("EarnedCashTxt", &LevelCompleteCanvas::EarnedCashTxt);
    d.field("totalCash", &LevelCompleteCanvas::totalCash);
    d.state("levelCash", &LevelCompleteCanvas::levelCash);
    d.state("EarnedCash", &LevelCompleteCanvas::EarnedCash);
    d.state("totalCashSum", &LevelCompleteCanvas::totalCashSum);
    d.op("TotalCash", &LevelCompleteCanvas::TotalCash);
    d.op("On2xRewardedVideo", &LevelCompleteCanvas::On2xRewardedVideo);
    d.op("DoubleXCash", &LevelCompleteCanvas::DoubleXCash);
    d.op("OnMainMenu", &LevelCompleteCanvas::OnMainMenu);
    d.op("OnNextLevel", &LevelCompleteCanvas::OnNextLevel);
    d.op("OnRestart", &LevelCompleteCanvas::OnRestart);
}

void LevelCompleteCanvas::on_start() {
    TotalCash();
    // Subscribed once, here: a screen disabled and shown again no longer hears the reward.
    reward_subscription_ = AdsManager::RewardDoubleCash.subscribe(*this, [this] { DoubleXCash(); });
    engine().clock().set_time_scale(1);
}

void LevelCompleteCanvas::on_disable() {
    // The id doubles as the flag: 0 means nothing is subscribed, so disabling again after the
    // reset below has no effect.
    if (reward_subscription_ == 0) return;
    AdsManager::RewardDoubleCash.unsubscribe(reward_subscription_);
    reward_subscription_ = 0;
}

void LevelCompleteCanvas::TotalCash() {
    // The two draws are independent and exclude the upper bound, so their sum lies between 200 and
    // 1998.
    levelCash = nw::random().range(cash_min, cash_max_exclusive);
    EarnedCash = nw::random().range(cash_min, cash_max_exclusive);
    levelCashTxt->set_text(std::to_string(levelCash));
    EarnedCashTxt->set_text(std::to_string(EarnedCash));
    totalCashSum = levelCash + EarnedCash;
    totalCash->set_text(std::to_string(totalCashSum));
    // Paid as soon as the sum is shown, so the player keeps it whichever button is pressed next.
    stored_progress::add(engine().store(), progress_key::currency, totalCashSum);
}

void LevelCompleteCanvas::On2xRewardedVideo() {
    if (!AdsManager::instance) {
        nw::log::error("LevelCompleteCanvas.On2xRewardedVideo: no ads facade is running; no video can be asked for");
        return;
    }
    AdsManager::instance->RewardedVideoAds(AdsManager::reward_double_cash);
}

void LevelCompleteCanvas::DoubleXCash() {
    // Doubling again and again would overflow a 32-bit sum: it stops at the largest one.
    constexpr int largest = std::numeric_limits<int>::max();
    // Compared before multiplying, because signed overflow is undefined in C++. With a 32-bit int,
    // largest / 2 is 1073741823, whose double 2147483646 still fits; one more and the sum becomes
    // the maximum.
    totalCashSum = totalCashSum > largest / 2 ? largest : totalCashSum * 2;
    totalCash->set_text(std::to_string(totalCashSum));
    // The earlier payment stays in the balance: 500 from TotalCash and 1000 here make 1500, and a
    // further reward would add 2000.
    stored_progress::add(engine().store(), progress_key::currency, totalCashSum);
}

// The exits of this screen call the engine directly, so unlike those of LevelFailCanvas they need
// no registered GameManager.
void LevelCompleteCanvas::OnMainMenu() { engine().load_scene("MainMenu"); }

void LevelCompleteCanvas::OnNextLevel() { engine().load_scene("LevelSelection"); }

void LevelCompleteCanvas::OnRestart() { engine().load_scene("LevelSelection"); }

}  // namespace nw::game
