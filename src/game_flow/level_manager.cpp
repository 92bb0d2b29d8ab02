/*
 * Sets up the chosen level when a gameplay scene starts. on_start settles levelNum and SpawnPlayer
 * uses it as the index into two parallel lists, spawn points and level objects, so entry n of one
 * must belong to entry n of the other. Both are checked through in_range first.
 */
#include "game_flow/level_manager.h"

#include "game_flow/stored_progress.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace nw::game {

void LevelManager::describe(nw::Describe<LevelManager>& d) {
    d.field("unlockPref", &LevelManager::unlockPref);
    d.field("levelNum", &LevelManager::levelNum);
    d.field("testMode", &LevelManager::testMode);
    d.field("levels", &LevelManager::levels);
    d.field("gb", &LevelManager::gb);
    d.field("playerSpawn", &LevelManager::playerSpawn);
    d.field("playerObj", &LevelManager::playerObj);

    d.op("SpawnPlayer", &LevelManager::SpawnPlayer);
    d.op("OpenLevel", &LevelManager::OpenLevel);
}

void LevelManager::on_create() {
    // A second manager in the scene removes itself, yet takes the class-wide slot.
    if (LevelManager* older = instance.get(); older && older != this) scene().destroy(*this);
    instance.replace(this);
}

void LevelManager::on_start() {
    // The stored progress serves directly as an index counting from 0: a stored 2 means
    // playerSpawn[2] and levels[2].
    if (!testMode) levelNum = stored_progress::read(engine().store(), unlockPref);
    SpawnPlayer();
}

bool LevelManager::in_range(const std::vector<nw::Ref<nw::SceneObject>>& list, const char* field) const {
    // A list of 5 entries accepts 0 to 4. A stored progress of 5 is refused here and logged, and
    // the caller then leaves the scene unchanged.
    if (levelNum >= 0 && static_cast<size_t>(levelNum) < list.size()) return true;
    nw::log::errorf("LevelManager on '{}': level {} is outside '{}' ({} entries); the level is not set up",
                    object().name(), levelNum, field, list.size());
    return false;
}

void LevelManager::SpawnPlayer() {
    // Both lists are checked before anything moves, so a short list cannot leave the player placed
    // without a level.
    if (!in_range(playerSpawn, "playerSpawn") || !in_range(levels, "levels")) return;
    const nw::SceneObject& spawn = *playerSpawn[static_cast<size_t>(levelNum)];
    // World position, but the local Euler angles of each: they agree where no parent is turned.
    playerObj->transform().set_position(spawn.transform().position());
    playerObj->transform().set_local_euler_angles(spawn.transform().local_euler_angles());
    // Comes last, so the player already stands at the spawn point when the level's objects become
    // active.
    levels[static_cast<size_t>(levelNum)]->set_active(true);
}

void LevelManager::OpenLevel() {
    if (!in_range(levels, "levels")) return;
    levels[static_cast<size_t>(levelNum)]->set_active(true);
}

}  // namespace nw::game
