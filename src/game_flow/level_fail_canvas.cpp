/*
 * Connects the game-over screen's buttons to scene changes. Main menu and restart are passed to
 * the registered GameManager, so the choice of scene stays in one place; without a controller they
 * log an error and the screen remains.
 */
#include "game_flow/level_fail_canvas.h"

#include "game_flow/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"

namespace nw::game {

void LevelFailCanvas::describe(nw::Describe<LevelFailCanvas>& d) {
    d.op("OnMainMenu", &LevelFailCanvas::OnMainMenu);
    d.op("OnRestart", &LevelFailCanvas::OnRestart);
    d.op("LoadNextScn", &LevelFailCanvas::LoadNextScn);
    d.op("RewardedVideo", &LevelFailCanvas::RewardedVideo);
}

void LevelFailCanvas::OnMainMenu() {
    if (!GameManager::Instance) {
        nw::log::error("LevelFailCanvas.OnMainMenu: no GameManager is registered in this scene; nothing is loaded");
        return;
    }
    GameManager::Instance->OnMainMenu();
}

void LevelFailCanvas::OnRestart() {
    if (!GameManager::Instance) {
        nw::log::error("LevelFailCanvas.OnRestart: no GameManager is registered in this scene; nothing is loaded");
        return;
    }
    GameManager::Instance->OnRestartGame();
}

// The binding supplies the name, and the call goes straight to the engine, so it works without a
// registered GameManager.
void LevelFailCanvas::LoadNextScn(const std::string& scene) { engine().load_scene(scene); }

void LevelFailCanvas::RewardedVideo() {}

}  // namespace nw::game
