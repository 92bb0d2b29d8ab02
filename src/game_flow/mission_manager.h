#pragma once
// MissionManager: creates the player from the chosen avatar of the player bank at the spawn
// location before the first frame, and switches between the opening crash scene and play.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace nw {
class SceneObject;
}

namespace nw::game {

class MissionManager : public nw::Component {
    NW_COMPONENT(MissionManager)

    int selectedVehIndex = 0;  // the avatar record created, from "SelectedPlayerCarIndex"
    nw::Ref<nw::SceneObject> spawnLocation;
    nw::Ref<nw::SceneObject> crashAnimation;
    nw::Ref<nw::SceneObject> player;  // replaced by the created player
    nw::Ref<nw::SceneObject> crashedHeli;
    nw::Ref<nw::SceneObject> firstAidBox;

    // The crash scene shows; the player and the crash props wait.
    void OnLevel_1_CrahAnim();
    // Play: the crash scene goes, the player and the crash props come.
    void OnLevel_1_GamePlay();

    void on_start() override;
};

}  // namespace nw::game
