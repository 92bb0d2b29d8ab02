/*
 * Makes the game-flow types known to the type system by asking for each one's type record in turn.
 * The function keeps no state of its own and uses none of the results; the calls matter for their
 * effect. Scene data refers to these types by name, so the function has to run before a scene that
 * names them is loaded.
 */
#include "game_flow/register_game_flow.h"

#include "game_flow/audio_manager.h"
#include "game_flow/game_manager.h"
#include "game_flow/game_play_canvas.h"
#include "game_flow/hint_canvas.h"
#include "game_flow/level_complete_canvas.h"
#include "game_flow/level_fail_canvas.h"
#include "game_flow/level_manager.h"
#include "game_flow/level_selection.h"
#include "game_flow/leveltrigger.h"
#include "game_flow/loading_manager.h"
#include "game_flow/main_menu_manager.h"
#include "game_flow/mission_manager.h"
#include "game_flow/my_scene_manager.h"
#include "game_flow/spawn_player.h"
#include "game_flow/story_mode.h"
#include "game_flow/switchscene.h"
#include "game_flow/time_clock.h"
#include "platform/core/describe.h"

// One list of every game-flow type that scene data can name, one line each.
void register_game_flow_types() {
    // A new component needs its header included above and its own line here.
    nw::type_of<nw::game::GameManager>();
    nw::type_of<nw::game::LevelManager>();
    nw::type_of<nw::game::MissionManager>();
    nw::type_of<nw::game::SpawnPlayer>();
    nw::type_of<nw::game::leveltrigger>();
    nw::type_of<nw::game::LoadingManager>();
    nw::type_of<nw::game::MySceneManager>();
    nw::type_of<nw::game::switchscene>();
    nw::type_of<nw::game::MainMenuManager>();
    nw::type_of<nw::game::LevelSelection>();
    nw::type_of<nw::game::GamePlayCanvas>();
    nw::type_of<nw::game::LevelCompleteCanvas>();
    nw::type_of<nw::game::LevelFailCanvas>();
    nw::type_of<nw::game::HintCanvas>();
    nw::type_of<nw::game::StoryMode>();
    nw::type_of<nw::game::AudioManager>();
    nw::type_of<nw::game::TimeClock>();
}
