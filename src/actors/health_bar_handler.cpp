/*
 * Copies the player's current health into the fill of an image, first at the start and then each
 * frame. Both references are looked up at the start only, and the frame step checks them again
 * before it uses them.
 */
#include "actors/health_bar_handler.h"

#include "actors/player_controls.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/image.h"

namespace nw::game {

void HealthBarHandler::describe(nw::Describe<HealthBarHandler>& d) {
    d.state("healthBar", &HealthBarHandler::healthBar);
    d.state("player", &HealthBarHandler::player);
}

void HealthBarHandler::on_start() {
    healthBar = object().get_component<nw::Image>();
    player = scene().find_object_of_type<PlayerControls>();
    if (!healthBar || !player) {
        // Said once; the bar then stays as it is instead of failing every frame.
        nw::log::errorf("HealthBarHandler on '{}': needs an Image on its own object and a PlayerControls in the "
                        "scene; the bar stays as it is",
                        object().name());
        return;
    }
    // Health itself is the fill fraction, with no division by the capacity: 0.4 of health asks for
    // a fill of 0.4.
    healthBar->set_fill_amount(player->currentHealth);
}

void HealthBarHandler::on_frame() {
    if (healthBar && player) healthBar->set_fill_amount(player->currentHealth);
}

}  // namespace nw::game
