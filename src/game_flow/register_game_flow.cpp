#include "game_flow/register_game_flow.h"

#include "game_flow/game_manager.h"
#include "platform/core/describe.h"

// One list of every game-flow type that scene data can name, one line each.
void register_game_flow_types() {
    nw::type_of<nw::game::GameManager>();
}
