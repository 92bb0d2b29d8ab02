#pragma once
// MySceneManager: loads the scene named in `scnName` after a delay of game time (a splash or a
// menu that moves on by itself), and can ask for an interstitial a little later. Both waits
// are delayed calls: they stand still while the game is frozen.

#include <string>

#include "platform/core/component.h"

namespace nw::game {

class MySceneManager : public nw::Component {
    NW_COMPONENT(MySceneManager)

    std::string scnName;

    // Loads `scnName` once `time` seconds of game time have passed.
    void LoadScnAfter(float time);
    // Asks the first advertiser of the ads package's list for an interstitial after 2 seconds
    // of game time.
    void LateCallInterstitial();

private:
    void LoadScene();
    void CallInt();
};

}  // namespace nw::game
