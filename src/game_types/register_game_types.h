#pragma once

namespace nw::game {

// Registers every engine type and every game folder's types, so scene data can name them.
// Idempotent. A new game folder adds its registration call here, and only here.
void register_game_types();

}  // namespace nw::game
