/*
 * Turns the main menu's button presses into scene loads, store writes, opened pages and a quit.
 * The handlers are independent of one another and keep no state between presses; what must outlast
 * the menu goes into the settings store through stored_progress. The two page buttons depend on a
 * running AdsManager, which holds the addresses, and log an error when there is none.
 */
#include "game_flow/main_menu_manager.h"

#include "game_flow/stored_progress.h"
#include "monetisation/ads_manager.h"
#include "monetisation/deployment.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/services/application.h"

namespace nw::game {

void MainMenuManager::describe(nw::Describe<MainMenuManager>& d) {
    d.field("playBtnMenu", &MainMenuManager::playBtnMenu);
    d.op("OnPlayBtn", &MainMenuManager::OnPlayBtn);
    d.op("OnRateUsBtn", &MainMenuManager::OnRateUsBtn);
    d.op("OnMoreGamesBtn", &MainMenuManager::OnMoreGamesBtn);
    d.op("SelectMode", &MainMenuManager::SelectMode);
    d.op("SelectScene", &MainMenuManager::SelectScene);
    d.op("OnCloseBtn", &MainMenuManager::OnCloseBtn);
    d.op("BonusReward", &MainMenuManager::BonusReward);
}

void MainMenuManager::on_create() {
    // A second menu leaves the first one's claim in place, yet still thaws the engine on the next
    // line.
    Instance.claim_if_absent(this);
    engine().thaw();
}

void MainMenuManager::OnPlayBtn(const std::string& scn) {
    playBtnMenu->set_active(false);
    engine().load_scene(scn);
}

void MainMenuManager::OnRateUsBtn() {
    if (!AdsManager::instance) {
        nw::log::error("MainMenuManager.OnRateUsBtn: no ads facade is running, so there is no store page to open");
        return;
    }
    const std::string address = AdsManager::instance->store_page_address();
    // An empty address ends the press quietly, with no page opened and no message from here.
    if (!address.empty()) open_address(engine(), address, "the store page");
}

void MainMenuManager::OnMoreGamesBtn() {
    if (!AdsManager::instance) {
        nw::log::error("MainMenuManager.OnMoreGamesBtn: no ads facade is running, so there is no page to open");
        return;
    }
    open_address(engine(), AdsManager::instance->moreGamesPlayAndroid, "AdsManager.moreGamesPlayAndroid");
}

void MainMenuManager::SelectMode(int _modeIndex) {
    // This is not the key the loading screen reads: that one is selected_scene_index, so a choice
    // stored here does not change which scene it loads.
    stored_progress::write(engine().store(), progress_key::selected_mode_index, _modeIndex);
}

void MainMenuManager::SelectScene(const std::string& scn) { engine().load_scene(scn); }

void MainMenuManager::OnCloseBtn() { nw::Application::instance(engine()).quit(); }

void MainMenuManager::BonusReward() {
    // A bonus on top of the balance: writing 1000 in its place would take away a larger one.
    stored_progress::add(engine().store(), progress_key::currency, bonus_cash);
}

}  // namespace nw::game
