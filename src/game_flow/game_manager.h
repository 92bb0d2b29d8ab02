#pragma once
// GameManager: the flow controller of a gameplay scene. It starts the scene (its start list,
// thawing time and audio), toggles the pause, runs the game-over and level-complete sequences
// (payment, level progress, the next mode's unlock), revives the player and leaves the scene
// (main menu, restart, next mission). Other components reach it through Instance; most of its
// operations are for buttons and event lists.
//
// Freeze: time scale 0, audio volume 0, audio paused. Thaw: 1, 1, not paused.

#include <string>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/notification.h"
#include "platform/core/ref.h"
#include "platform/routines/routine.h"

namespace nw {
class Canvas;
class SceneObject;
}  // namespace nw

namespace nw::game {

class GameManager : public nw::Component {
    NW_COMPONENT(GameManager)

    // The controller of the running scene: the first one created stays while it lives.
    static inline nw::SingleInstance<GameManager> Instance;

    std::string unlockPref;          // store key of this mode's level progress
    std::string unlockPrefNextMode;  // store key written when the mode's last level is done
    int unlockPrefNextModeNumber = 0;
    nw::EventList onStartEvnt;
    nw::Ref<nw::Canvas> gameplayCanvas;
    nw::Ref<nw::SceneObject> gameComplete;
    nw::Ref<nw::SceneObject> gameOver;
    nw::Ref<nw::SceneObject> player;
    int selectedPlayerIndex = 0;
    bool gameStarted = false;
    bool paused = false;
    nw::Ref<nw::SceneObject> missionStat;
    int currentLevel = 0;  // the level progress read when the controller was created
    float filler = 0;
    bool once = false;
    bool useSplash = false;

    // Seconds of game time from the start until gameStarted.
    static constexpr double start_wait = 4;
    // Seconds of real time between a screen and its interstitial.
    static constexpr double screen_to_ad_wait = 2;
    // Cash paid for every completed level.
    static constexpr int level_payment = 1000;
    // Seconds of game time before LateCallInterstital's advertisement.
    static constexpr double late_interstitial_delay = 2;

    void OnLevelFail();
    // The game-over routine; the caller starts it on this controller.
    nw::Routine OnGameOver(float delayTime);
    void PlayerRevive();
    void OnMainMenu();
    void OnRestartGame();
    void OnNextMission();
    void OnLevelComplete();
    // The level-complete routine; the caller starts it on this controller.
    nw::Routine OnLevelCompleteEnum();
    void LateCallLevelCmplt(float delay);
    void OnPausedScrn();
    void OnMissionStBtn(std::string st);
    void OnPlayer(bool isTrue);
    void PlayerDrag(int drage);
    void SetPlayerHealth(float health);
    void SetPlayerDamageAmount(float amount);
    void LateCallInterstital();
    void OnForestUnlock();
    void OnGraveyardUnlock();

    // Makes every first-person player of the scene report its death through OnLevelFail.
    // Called at the start and by the components that create players later.
    void watch_player_deaths();

    void on_create() override;
    void on_start() override;

private:
    void CallInterstital();
    nw::Routine start_wait_routine();
};

}  // namespace nw::game
