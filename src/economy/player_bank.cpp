/*
 * Provides the list of player records and creates players from it. Instance looks up the engine's
 * PlayerBankCache, adding it on first use, and asks its asset for the bank. create_player then
 * checks the index and the record's prefab name before it copies the prefab into the given scene.
 */
#include "economy/player_bank.h"

#include <memory>

#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/engine/prefab_instance.h"
#include "platform/services/data_asset.h"

namespace nw::game {

namespace {

// Keeps the loaded bank with its engine, so a bank never outlives the content it came from.
class PlayerBankCache : public nw::FrameService {
public:
    nw::DataAsset<PlayerBank> asset{PlayerBank::asset_name};
};

}  // namespace

void Player::describe(nw::Describe<Player>& d) {
    d.field("playerObject", &Player::playerObject);
    d.field("unlocked", &Player::unlocked);
    d.field("maxHealth", &Player::maxHealth);
    d.field("price", &Player::price);
}

void PlayerBank::describe(nw::Describe<PlayerBank>& d) { d.field("players", &PlayerBank::players); }

const PlayerBank* PlayerBank::Instance(nw::EngineContext& engine) {
    // The bank stays owned by the engine's cache, so the returned pointer must not be kept beyond
    // that engine.
    return engine.service_or_add<PlayerBankCache>().asset.get(engine);
}

nw::SceneObject* PlayerBank::create_player(nw::Scene& scene, int index) const {
    // With 3 records, 0 to 2 pass and -1 and 3 are refused; an empty bank refuses every index.
    if (index < 0 || static_cast<size_t>(index) >= players.size()) {
        nw::log::errorf("PlayerBank: no avatar record {} (the bank holds {}); no player is created", index,
                        players.size());
        return nullptr;
    }
    const Player& record = players[static_cast<size_t>(index)];
    if (record.playerObject.empty()) {
        nw::log::errorf("PlayerBank: avatar record {} names no playerObject prefab; no player is created", index);
        return nullptr;
    }
    return nw::instantiate_prefab(scene, record.playerObject);
}

}  // namespace nw::game
