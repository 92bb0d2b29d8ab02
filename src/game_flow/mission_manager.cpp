/*
 * Puts the stored avatar into the scene at start and afterwards toggles between two sets of
 * objects, the crash animation on one side and the player with the crash props on the other. The
 * player reference links the two halves: on_start points it at the created object, so the later
 * switches act on that one.
 */
#include "game_flow/mission_manager.h"

#include "economy/player_bank.h"
#include "game_flow/game_manager.h"
#include "game_flow/stored_progress.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace nw::game {

void MissionManager::describe(nw::Describe<MissionManager>& d) {
    d.field("selectedVehIndex", &MissionManager::selectedVehIndex);
    d.field("spawnLocation", &MissionManager::spawnLocation);
    d.field("crashAnimation", &MissionManager::crashAnimation);
    d.field("player", &MissionManager::player);
    d.field("crashedHeli", &MissionManager::crashedHeli);
    d.field("firstAidBox", &MissionManager::firstAidBox);

    d.op("OnLevel_1_CrahAnim", &MissionManager::OnLevel_1_CrahAnim);
    d.op("OnLevel_1_GamePlay", &MissionManager::OnLevel_1_GamePlay);
}

void MissionManager::on_start() {
    // A store without this key reads 0, so a new player gets record 0.
    selectedVehIndex = stored_progress::read(engine().store(), progress_key::selected_player_car_index);
    const PlayerBank* bank = PlayerBank::Instance(engine());
    if (!bank) return;  // the bank said why
    nw::SceneObject* created = bank->create_player(scene(), selectedVehIndex);
    // On failure the player reference keeps what the scene data gave it, and no placement is done.
    if (!created) return;
    player = created;
    const nw::SceneObject& at = *spawnLocation;
    created->transform().set_position(at.transform().position());
    // These are local angles, so a rotation of the spawn location's parent is not carried over.
    created->transform().set_local_euler_angles(at.transform().local_euler_angles());
    // A first-person player made now reports its death like one placed in the scene.
    if (GameManager* manager = GameManager::Instance.get()) manager->watch_player_deaths();
}

// Both switches set all four objects, so either can run first or be repeated with the same result.
void MissionManager::OnLevel_1_CrahAnim() {
    crashAnimation->set_active(true);
    player->set_active(false);
    crashedHeli->set_active(false);
    firstAidBox->set_active(false);
}

void MissionManager::OnLevel_1_GamePlay() {
    crashAnimation->set_active(false);
    player->set_active(true);
    crashedHeli->set_active(true);
    firstAidBox->set_active(true);
}

}  // namespace nw::game
