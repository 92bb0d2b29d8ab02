#include "actors/player_healthbar.h"

#include "platform/core/scene_object.h"
#include "platform/fpkit/first_person_player.h"
#include "platform/ui/image.h"

namespace nw::game {

void PlayerHealthbar::describe(nw::Describe<PlayerHealthbar>& d) {
    d.field("playerhealth", &PlayerHealthbar::playerhealth);
    d.field("healthbar", &PlayerHealthbar::healthbar);
    d.state("totalHealth", &PlayerHealthbar::totalHealth);
}

void PlayerHealthbar::on_start() { totalHealth = static_cast<float>(playerhealth->hit_points); }

void PlayerHealthbar::on_frame() {
    const float hit_points = static_cast<float>(playerhealth->hit_points);
    // A player that started with no hit points shows an empty bar, not a division by zero.
    healthbar->set_fill_amount(totalHealth > 0 ? hit_points / totalHealth : 0.0f);
}

}  // namespace nw::game
