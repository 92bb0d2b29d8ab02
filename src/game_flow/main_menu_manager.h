#pragma once
// MainMenuManager: the main menu's buttons: play (hide the menu panel, load a scene), rate the
// game and more games (open the store pages the ads facade holds), choose a mode index, load a
// scene, quit, and a cash bonus. Creating it thaws the game, so a menu reached from a frozen
// screen plays sound and time again.

#include <string>

#include "platform/core/component.h"
#include "platform/core/notification.h"
#include "platform/core/ref.h"

namespace nw {
class SceneObject;
}

namespace nw::game {

class MainMenuManager : public nw::Component {
    NW_COMPONENT(MainMenuManager)

    static constexpr int bonus_cash = 1000;

    // The first main menu created; a second one neither replaces it nor is removed.
    static inline nw::SingleInstance<MainMenuManager> Instance;

    nw::Ref<nw::SceneObject> playBtnMenu;

    void OnPlayBtn(const std::string& scn);
    // Opens the game's own page in the app store (the ads facade's bundle identifier).
    void OnRateUsBtn();
    // Opens the ads facade's page of more games.
    void OnMoreGamesBtn();
    // Stores the mode index under "SelectedModeIndex".
    void SelectMode(int _modeIndex);
    void SelectScene(const std::string& scn);
    void OnCloseBtn();
    // Adds 1000 to the cash balance.
    void BonusReward();

    void on_create() override;
};

}  // namespace nw::game
