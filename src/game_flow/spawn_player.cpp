/*
 * Creates a player from a template, places it together with the camera, and later removes it. The
 * playerObject reference carries the result from SpawnPlayerpoint to DestroyPlayer, so spawning
 * has to come first.
 */
#include "game_flow/spawn_player.h"

#include "game_flow/game_manager.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace nw::game {

void SpawnPlayer::describe(nw::Describe<SpawnPlayer>& d) {
    d.state("playerObject", &SpawnPlayer::playerObject);
    d.field("player", &SpawnPlayer::player);
    d.field("playerCam", &SpawnPlayer::playerCam);
    d.field("spawnLocation", &SpawnPlayer::spawnLocation);

    d.op("SpawnPlayerpoint", &SpawnPlayer::SpawnPlayerpoint);
    d.op("DestroyPlayer", &SpawnPlayer::DestroyPlayer);
}

void SpawnPlayer::SpawnPlayerpoint() {
    nw::SceneObject* created = scene().instantiate(*player);
    // A second spawn replaces this reference, so DestroyPlayer then reaches the newer player only.
    playerObject = created;
    playerCam->set_active(true);
    const nw::Transform& at = spawnLocation->transform();
    created->transform().set_position(at.position());
    playerCam->transform().set_position(at.position());
    created->transform().set_local_euler_angles(at.local_euler_angles());
    playerCam->transform().set_local_euler_angles(at.local_euler_angles());
    nw::log::info("Done");
    // Runs after the player exists so that the manager can find it; a scene without a manager
    // skips this step.
    if (GameManager* manager = GameManager::Instance.get()) manager->watch_player_deaths();
}

void SpawnPlayer::DestroyPlayer() {
    scene().destroy(*playerObject);
    playerCam->set_active(false);
}

}  // namespace nw::game
