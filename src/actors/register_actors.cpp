/*
 * Makes the actors components known by name by asking for the type description of each; the
 * results are unused, since the request itself does the registering.
 */
#include "actors/register_actors.h"

#include "actors/enemies/brach_anim_controller.h"
#include "actors/enemies/enemyfollow.h"
#include "actors/enemies/follow_target_ai.h"
#include "actors/enemies/waypoint_controller.h"
#include "actors/health_bar_handler.h"
#include "actors/health_manager.h"
#include "actors/player_controls.h"
#include "actors/player_healthbar.h"
#include "platform/core/describe.h"

// One list of every actors type that scene data can name, one line each.
void register_actors_types() {
    // A new component needs its header included above as well as a line in this list.
    nw::type_of<nw::game::PlayerControls>();
    nw::type_of<nw::game::HealthManager>();
    nw::type_of<nw::game::HealthBarHandler>();
    nw::type_of<nw::game::PlayerHealthbar>();
    nw::type_of<nw::game::enemyfollow>();
    nw::type_of<nw::game::FollowTargetAI>();
    nw::type_of<nw::game::BrachAnimController>();
    nw::type_of<nw::game::WaypointController>();
}
