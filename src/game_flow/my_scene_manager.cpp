/*
 * Schedules two delayed calls by name, one that loads a scene and one that requests an
 * interstitial; neither waits for the other.
 */
#include "game_flow/my_scene_manager.h"

#include "monetisation/ads_manager.h"
#include "platform/engine/engine.h"

namespace nw::game {

namespace {
constexpr double interstitial_delay = 2;  // seconds of game time
}

void MySceneManager::describe(nw::Describe<MySceneManager>& d) {
    d.field("scnName", &MySceneManager::scnName);
    d.op("LoadScnAfter", &MySceneManager::LoadScnAfter);
    d.op("LateCallInterstitial", &MySceneManager::LateCallInterstitial);
    d.private_op("LoadScene", &MySceneManager::LoadScene);
    d.private_op("CallInt", &MySceneManager::CallInt);
}

// The string must match the name describe() registers for LoadScene.
void MySceneManager::LoadScnAfter(float time) { invoke("LoadScene", time); }

void MySceneManager::LateCallInterstitial() { invoke("CallInt", interstitial_delay); }

// The name is read when the delay ends, so a change to scnName during the wait counts.
void MySceneManager::LoadScene() { engine().load_scene(scnName); }

void MySceneManager::CallInt() { AdsManager::request_interstitial_from_first_advertiser(engine()); }

}  // namespace nw::game
