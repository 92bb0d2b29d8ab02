#pragma once
// PlayerBank: the data asset "PlayerBank" (content/resources/PlayerBank.json) listing the
// avatars gameplay can create as the player, one Player record each, in the avatar shop's
// order. A record's playerObject names the prefab the player is copied from.

#include <string>
#include <vector>

#include "platform/core/describe.h"

namespace nw {
class EngineContext;
class Scene;
class SceneObject;
}  // namespace nw

namespace nw::game {

struct Player {
    NW_RECORD(Player)

    std::string playerObject;  // the template: a prefab name
    bool unlocked = false;     // not read by the game; the shop keeps ownership in the store
    float maxHealth = 180;     // not read by the game
    int price = 50000;         // not read by the game; the shop has its own price list
};

struct PlayerBank {
    NW_RECORD(PlayerBank)

    static constexpr const char* asset_name = "PlayerBank";

    std::vector<Player> players;

    // The bank of this engine's application: loaded by name on first use and kept. nullptr,
    // after one error line, while the asset is missing or of another type; the next use tries
    // again.
    static const PlayerBank* Instance(nw::EngineContext& engine);

    // A new copy of the template of record `index` in `scene`; nullptr after one error line
    // for an index outside the bank or a template that cannot be copied.
    nw::SceneObject* create_player(nw::Scene& scene, int index) const;
};

}  // namespace nw::game
