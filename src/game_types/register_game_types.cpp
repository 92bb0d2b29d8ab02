/*
 * Makes type names in scene data resolvable: the platform's types are registered first, then one
 * call per game folder adds its own. Nothing is stored here; each call does its own bookkeeping.
 */
#include "game_types/register_game_types.h"

#include "actors/register_actors.h"
#include "door_kit/register_door_kit.h"
#include "economy/register_economy.h"
#include "environment/register_environment.h"
#include "game_flow/register_game_flow.h"
#include "monetisation/register_monetisation.h"
#include "platform/engine/register_types.h"

namespace nw::game {

void register_game_types() {
    register_platform_types();
    register_door_kit_types();
    register_monetisation_types();
    register_game_flow_types();
    register_actors_types();
    register_economy_types();
    register_environment_types();
}

}  // namespace nw::game
