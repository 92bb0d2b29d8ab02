#pragma once
// LevelFailCanvas: the game-over screen's buttons. Main menu and restart go through the
// scene's flow controller (restart replays the level the stored progress points at); another
// scene can be loaded by name. The screen has no rewarded video of its own: reviving is the
// flow controller's PlayerRevive, bound in the scene.

#include <string>

#include "platform/core/component.h"

namespace nw::game {

class LevelFailCanvas : public nw::Component {
    NW_COMPONENT(LevelFailCanvas)

    void OnMainMenu();
    void OnRestart();
    void LoadNextScn(const std::string& scene);
    // Offers nothing: kept so existing button bindings resolve.
    void RewardedVideo();
};

}  // namespace nw::game
