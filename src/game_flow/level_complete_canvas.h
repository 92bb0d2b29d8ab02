#pragma once
// LevelCompleteCanvas: the level-complete screen. The first time it is shown it draws the
// level's cash and the earned cash (each 100 to 999), shows both and their sum, pays the sum
// into the balance, listens for the double-cash reward and lets time run again (the flow
// controller froze it; sound stays muted). Each double-cash reward doubles the sum shown and
// pays the doubled sum on top. Its buttons leave the scene.

#include "platform/core/component.h"
#include "platform/core/notification.h"
#include "platform/core/ref.h"

namespace nw {
class Text;
}

namespace nw::game {

class LevelCompleteCanvas : public nw::Component {
    NW_COMPONENT(LevelCompleteCanvas)

    static constexpr int cash_min = 100;
    static constexpr int cash_max_exclusive = 1000;

    nw::Ref<nw::Text> levelCashTxt;
    nw::Ref<nw::Text> EarnedCashTxt;
    nw::Ref<nw::Text> totalCash;
    int levelCash = 0;
    int EarnedCash = 0;
    int totalCashSum = 0;

    // Draws, shows and pays the level's cash.
    void TotalCash();
    // Asks the ads facade for a double-cash rewarded video.
    void On2xRewardedVideo();
    // Doubles the sum and pays the doubled sum; the double-cash reward's handler.
    void DoubleXCash();
    void OnMainMenu();
    void OnNextLevel();
    void OnRestart();

    void on_start() override;
    void on_disable() override;

private:
    nw::Notification<>::Id reward_subscription_ = 0;
};

}  // namespace nw::game
