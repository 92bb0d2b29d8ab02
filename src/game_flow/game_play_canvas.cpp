/*
 * Puts the pause and exit buttons of the in-game HUD to work. OnPauseBtn and OnResumeScrn are a
 * pair that act on the same panel, sorting order and engine freeze, while the two exits forward to
 * the registered GameManager and load nothing when there is none.
 */
#include "game_flow/game_play_canvas.h"

#include "game_flow/game_manager.h"
#include "monetisation/ads_manager.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"

namespace nw::game {

void GamePlayCanvas::describe(nw::Describe<GamePlayCanvas>& d) {
    d.field("pausePanel", &GamePlayCanvas::pausePanel);
    d.field("myCanvas", &GamePlayCanvas::myCanvas);
    d.op("OnPauseBtn", &GamePlayCanvas::OnPauseBtn);
    d.op("OnResumeScrn", &GamePlayCanvas::OnResumeScrn);
    d.op("MissionStart", &GamePlayCanvas::MissionStart);
    d.op("OnMainMenu", &GamePlayCanvas::OnMainMenu);
    d.op("OnRestart", &GamePlayCanvas::OnRestart);
}

void GamePlayCanvas::OnPauseBtn() {
    // OnResumeScrn puts back the fixed order 1, not the value found here, so an order set in the
    // scene lasts only until the first pause and resume.
    myCanvas->set_sorting_order(paused_sorting_order);
    pausePanel->set_active(true);
    engine().freeze();
    AdsManager::request_interstitial(engine());
}

void GamePlayCanvas::OnResumeScrn() {
    pausePanel->set_active(false);
    myCanvas->set_sorting_order(playing_sorting_order);
    engine().thaw();
}

void GamePlayCanvas::MissionStart() {
    engine().set_audio_volume(1);
    engine().set_audio_paused(false);
}

void GamePlayCanvas::OnMainMenu() {
    // The slot is empty when no controller has claimed it, so it is tested before the call goes
    // through it; OnRestart keeps the same rule.
    if (!GameManager::Instance) {
        nw::log::error("GamePlayCanvas.OnMainMenu: no GameManager is registered in this scene; nothing is loaded");
        return;
    }
    GameManager::Instance->OnMainMenu();
}

void GamePlayCanvas::OnRestart() {
    if (!GameManager::Instance) {
        nw::log::error("GamePlayCanvas.OnRestart: no GameManager is registered in this scene; nothing is loaded");
        return;
    }
    GameManager::Instance->OnRestartGame();
}

}  // namespace nw::game
