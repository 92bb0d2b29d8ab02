#include "economy/register_economy.h"

#include "economy/player_bank.h"
#include "platform/core/describe.h"

// One list of every economy type that data can name, one line each.
void register_economy_types() {
    nw::type_of<nw::game::Player>();
    nw::type_of<nw::game::PlayerBank>();
}
