// One registration call makes the engine's types and every game folder's types nameable by
// scene data.

#include <gtest/gtest.h>

#include <string_view>

#include "game_types/register_game_types.h"
#include "platform/core/registry.h"

namespace nw::game {
namespace {

TEST(RegisterGameTypes, EveryFolderTypesCanBeNamed) {
    register_game_types();
    register_game_types();  // a second call changes nothing
    // One type of each folder's registration list.
    struct Case {
        std::string_view folder;
        std::string_view type;
    };
    const Case cases[] = {
        {"platform", "DebugLog"},       {"door_kit", "DoorMain"}, {"monetisation", "AdsManager"},
        {"game_flow", "GameManager"},   {"actors", "enemyfollow"}, {"economy", "PlayerBank"},
        {"environment", "OnTriggerEnvent"},
    };
    for (const Case& c : cases) {
        const TypeInfo* type = Registry::instance().find(c.type);
        ASSERT_NE(type, nullptr) << c.folder << ": " << c.type;
        EXPECT_EQ(type->name, c.type);
    }
}

}  // namespace
}  // namespace nw::game
