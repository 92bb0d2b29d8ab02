#include "economy/register_economy.h"

#include "economy/avatar_selection.h"
#include "economy/pick_drop_manager.h"
#include "economy/player_bank.h"
#include "platform/core/describe.h"

// One list of every economy type that data can name, one line each.
void register_economy_types() {
    nw::type_of<nw::game::Player>();
    nw::type_of<nw::game::PlayerBank>();
    nw::type_of<nw::game::AvatarSelection>();
    nw::type_of<nw::game::PickDropManager>();
}
