/*
 * Hands a button's scene name straight to the engine and keeps no state.
 */
#include "game_flow/switchscene.h"

#include "platform/engine/engine.h"

namespace nw::game {

void switchscene::describe(nw::Describe<switchscene>& d) { d.op("selectScn", &switchscene::selectScn); }

void switchscene::selectScn(const std::string& scn) { engine().load_scene(scn); }

}  // namespace nw::game
