#pragma once
// GamePlayCanvas: the in-game HUD with its pause panel. Pausing lifts the HUD's canvas above
// the others, shows the panel, freezes the game and asks for an interstitial; resuming hides
// the panel and thaws. Main menu and restart go through the scene's flow controller. This
// pause does not touch the flow controller's own `paused` flag.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace nw {
class Canvas;
class SceneObject;
}  // namespace nw

namespace nw::game {

class GamePlayCanvas : public nw::Component {
    NW_COMPONENT(GamePlayCanvas)

    static constexpr int paused_sorting_order = 100;
    static constexpr int playing_sorting_order = 1;

    nw::Ref<nw::SceneObject> pausePanel;
    nw::Ref<nw::Canvas> myCanvas;

    void OnPauseBtn();
    void OnResumeScrn();
    // Sound on again (volume 1, not paused); the time scale stays as it is.
    void MissionStart();
    void OnMainMenu();
    void OnRestart();
};

}  // namespace nw::game
