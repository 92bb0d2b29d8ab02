/*
 * Runs the flow of a gameplay scene: start, pause, failure, completion, revival and departure. A
 * player's death enters through the hook set in watch_player_deaths, passes OnLevelFail and ends
 * in the OnGameOver routine; completion goes through OnLevelComplete into OnLevelCompleteEnum,
 * which also writes currency and level progress to the settings store. Both routines freeze the
 * engine and therefore wait in real time before they ask for an interstitial. Delayed calls name
 * their operation by string, and those strings match the names registered in describe.
 */
#include "game_flow/game_manager.h"

#include "game_flow/player_health_target.h"
#include "game_flow/stored_progress.h"
#include "monetisation/ads_manager.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/fpkit/first_person_player.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace nw::game {

void GameManager::describe(nw::Describe<GameManager>& d) {
    d.field("unlockPref", &GameManager::unlockPref);
    d.field("unlockPrefNextMode", &GameManager::unlockPrefNextMode);
    d.field("unlockPrefNextModeNumber", &GameManager::unlockPrefNextModeNumber);
    d.field("onStartEvnt", &GameManager::onStartEvnt);
    d.field("gameplayCanvas", &GameManager::gameplayCanvas);
    d.field("gameComplete", &GameManager::gameComplete);
    d.field("gameOver", &GameManager::gameOver);
    d.field("player", &GameManager::player);
    d.field("selectedPlayerIndex", &GameManager::selectedPlayerIndex);
    d.state("gameStarted", &GameManager::gameStarted);
    d.state("paused", &GameManager::paused);
    d.field("missionStat", &GameManager::missionStat);
    d.state("currentLevel", &GameManager::currentLevel);
    d.field("filler", &GameManager::filler);
    d.state("once", &GameManager::once);
    d.field("useSplash", &GameManager::useSplash);

    d.op("OnLevelFail", &GameManager::OnLevelFail);
    d.op("OnGameOver", &GameManager::OnGameOver);
    d.op("PlayerRevive", &GameManager::PlayerRevive);
    d.op("OnMainMenu", &GameManager::OnMainMenu);
    d.op("OnRestartGame", &GameManager::OnRestartGame);
    d.op("OnNextMission", &GameManager::OnNextMission);
    d.op("OnLevelComplete", &GameManager::OnLevelComplete);
    d.op("OnLevelCompleteEnum", &GameManager::OnLevelCompleteEnum);
    d.op("LateCallLevelCmplt", &GameManager::LateCallLevelCmplt);
    d.op("OnPausedScrn", &GameManager::OnPausedScrn);
    d.op("OnMissionStBtn", &GameManager::OnMissionStBtn);
    d.op("OnPlayer", &GameManager::OnPlayer);
    d.op("PlayerDrag", &GameManager::PlayerDrag);
    d.op("SetPlayerHealth", &GameManager::SetPlayerHealth);
    d.op("SetPlayerDamageAmount", &GameManager::SetPlayerDamageAmount);
    d.op("LateCallInterstital", &GameManager::LateCallInterstital);
    // Registered although it is private in the class, because LateCallInterstital names it by this
    // string in invoke.
    d.private_op("CallInterstital", &GameManager::CallInterstital);
    d.op("OnForestUnlock", &GameManager::OnForestUnlock);
    d.op("OnGraveyardUnlock", &GameManager::OnGraveyardUnlock);
    d.relies_on_scene("LoadingScreen");  // restart and next level go through it
}

void GameManager::on_create() {
    // The first controller stays; a second one in the scene removes itself (its object stays).
    if (!Instance.claim_if_absent(this)) scene().destroy(*this);
    // Taken before on_start runs. OnLevelCompleteEnum later hands this value to advance_level and
    // does not read the store again.
    currentLevel = stored_progress::read(engine().store(), unlockPref);
}

void GameManager::on_start() {
    // The start list runs on both sides of the thaw: designers' callbacks see the scene both
    // before and after time and audio come back.
    onStartEvnt.invoke();
    // Has to come before start_wait_routine, whose wait counts game time: at time scale 0 it would
    // not run out and gameStarted would stay false.
    engine().thaw();
    once = false;
    stored_progress::mark_help_seen(engine().store());
    onStartEvnt.invoke();
    once = false;
    // Placed after both runs of the start list, so players that the list creates in the scene get
    // the hook too. Players created later need another call.
    watch_player_deaths();
    start_routine(start_wait_routine());
}

// Counts game time, so a freeze during the first seconds holds gameStarted back: frozen after 1
// second, the wait still has 3 to go after the thaw.
nw::Routine GameManager::start_wait_routine() {
    co_await nw::wait_seconds(start_wait);
    gameStarted = true;
}

void GameManager::watch_player_deaths() {
    for (nw::FirstPersonPlayer* fp : scene().find_objects_of_type<nw::FirstPersonPlayer>(true)) {
        // Assigning replaces an earlier hook, so calling this again for the same player does not
        // make one death report twice. The lambda captures nothing and looks Instance up at the
        // moment of death, so it holds no pointer to a controller that may be gone by then.
        fp->on_died_hook = [] {
            if (GameManager* manager = Instance.get()) {
                manager->OnLevelFail();
                return;
            }
            nw::log::error("FirstPersonPlayer: the player died but the scene has no GameManager to end the level");
        };
    }
}

// One real second to the game-over screen, then screen_to_ad_wait of 2 more, so the interstitial
// is asked for about 3 seconds after the death.
void GameManager::OnLevelFail() { start_routine(OnGameOver(1.0f)); }

nw::Routine GameManager::OnGameOver(float delayTime) {
    // The HUD goes at once, while the game itself runs on through the delay and stops only at the
    // freeze below.
    gameplayCanvas->set_enabled(false);
    // Real time: the screens come while the game is frozen, too.
    co_await nw::wait_real_seconds(delayTime);
    gameOver->set_active(true);
    engine().freeze();
    co_await nw::wait_real_seconds(screen_to_ad_wait);
    CallInterstital();
}

// Takes back what OnGameOver did to the screens and the clock. The player's health is not touched
// here; SetPlayerHealth is the operation for that.
void GameManager::PlayerRevive() {
    gameOver->set_active(false);
    gameplayCanvas->set_enabled(true);
    engine().thaw();
    once = false;
}

// Loads by number where the other exits use a name, so the order of the scene list decides what
// opens.
void GameManager::OnMainMenu() { engine().load_scene(0); }

void GameManager::OnRestartGame() { engine().load_scene("LoadingScreen"); }

// Reverses the freeze and the screen switch of OnLevelCompleteEnum before leaving. No level number
// is passed on: LevelManager picks the level from the stored progress when its scene starts.
void GameManager::OnNextMission() {
    engine().thaw();
    gameplayCanvas->set_enabled(true);
    gameComplete->set_active(false);
    engine().load_scene("LoadingScreen");
}

void GameManager::OnLevelComplete() { start_routine(OnLevelCompleteEnum()); }

// Payment and progress are stored before the first wait, so leaving the scene during the two
// seconds ahead of the interstitial does not lose them.
nw::Routine GameManager::OnLevelCompleteEnum() {
    engine().freeze();
    gameplayCanvas->set_enabled(false);
    gameComplete->set_active(true);
    nw::SettingsStore& store = engine().store();
    // LevelCompleteCanvas pays its own drawn sum into the same key, so a level whose screen draws
    // 640 brings in 1000 + 640 = 1640.
    stored_progress::add(store, progress_key::currency, level_payment);
    // The next mode's key and number come from the scene's fields, so the order in which modes
    // open is scene data and not fixed here.
    stored_progress::advance_level(store, unlockPref, currentLevel, unlockPrefNextMode, unlockPrefNextModeNumber);
    co_await nw::wait_real_seconds(screen_to_ad_wait);
    CallInterstital();
}

void GameManager::LateCallLevelCmplt(float delay) { invoke("OnLevelComplete", delay); }

// One operation serves both directions: starting from paused false, the first call freezes and
// asks for an interstitial, the second only thaws.
void GameManager::OnPausedScrn() {
    paused = !paused;
    if (paused) {
        engine().freeze();
        CallInterstital();
    } else {
        engine().thaw();
    }
}

void GameManager::OnMissionStBtn(std::string st) {
    missionStat->set_active(true);
    // Without a text component the panel still opens, and only the log tells that the message was
    // not shown.
    if (nw::Text* text = missionStat->get_component_in_children<nw::Text>()) {
        text->set_text(st);
        return;
    }
    nw::log::errorf("GameManager on '{}': the mission panel '{}' holds no UI text to show \"{}\"", object().name(),
                    missionStat->name(), st);
}

void GameManager::OnPlayer(bool isTrue) { player->set_active(isTrue); }

void GameManager::PlayerDrag(int drage) {
    if (auto* body = player->get_component<nw::RigidBody>()) {
        // The operation takes an int, so a binding can set whole drag values only.
        body->drag = static_cast<float>(drage);
        return;
    }
    nw::log::errorf("GameManager on '{}': PlayerDrag needs a rigid body on the player '{}'", object().name(),
                    player->name());
}

void GameManager::SetPlayerHealth(float health) {
    // Looked up at each call and not kept, so a health target added to the player later is found.
    // Without one the call changes nothing but the log.
    if (auto* health_target = player->get_component<PlayerHealthTarget>()) {
        health_target->set_current_health(health);
        return;
    }
    nw::log::errorf("GameManager on '{}': SetPlayerHealth needs PlayerControls on the player '{}'", object().name(),
                    player->name());
}

void GameManager::SetPlayerDamageAmount(float amount) {
    if (auto* health_target = player->get_component<PlayerHealthTarget>()) {
        health_target->set_health_damage_rate(amount);
        return;
    }
    nw::log::errorf("GameManager on '{}': SetPlayerDamageAmount needs PlayerControls on the player '{}'",
                    object().name(), player->name());
}

// A freeze stops this countdown, unlike the real-time waits behind the game-over and
// level-complete screens.
void GameManager::LateCallInterstital() { invoke("CallInterstital", late_interstitial_delay); }

void GameManager::CallInterstital() { AdsManager::request_interstitial(engine()); }

// LevelSelection unlocks the buttons from 0 up to the stored number, so a stored 1 gives two modes
// and the 2 of OnGraveyardUnlock gives three.
void GameManager::OnForestUnlock() { stored_progress::raise_unlock(engine().store(), progress_key::mode_unlock, 1); }

void GameManager::OnGraveyardUnlock() { stored_progress::raise_unlock(engine().store(), progress_key::mode_unlock, 2); }

}  // namespace nw::game
