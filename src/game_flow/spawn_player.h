#pragma once
// SpawnPlayer: on demand, creates a player from a template in the scene, with the player
// camera, at a spawn location; and removes them again.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace nw {
class SceneObject;
}

namespace nw::game {

class SpawnPlayer : public nw::Component {
    NW_COMPONENT(SpawnPlayer)

    nw::Ref<nw::SceneObject> playerObject;  // the last player created
    nw::Ref<nw::SceneObject> player;        // the template copied
    nw::Ref<nw::SceneObject> playerCam;     // present in the scene
    nw::Ref<nw::SceneObject> spawnLocation;

    void SpawnPlayerpoint();
    // Destroys the last player created and hides the camera.
    void DestroyPlayer();
};

}  // namespace nw::game
