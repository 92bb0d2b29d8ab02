/*
 * Shows the player's health on the HUD and starts a game over when it runs out. Each frame reads
 * PlayerControls from the player object: health above zero updates the pictures, while zero or
 * less leaves them as they were and goes on to the game over.
 */
#include "actors/health_manager.h"

#include "actors/player_controls.h"
#include "game_flow/game_manager.h"
#include "platform/core/color.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/image.h"

namespace nw::game {

void HealthManager::describe(nw::Describe<HealthManager>& d) {
    d.field("healthBar", &HealthManager::healthBar);
    d.field("bloodSplash", &HealthManager::bloodSplash);
    d.field("player", &HealthManager::player);

    d.private_op("FindPlayer", &HealthManager::FindPlayer);
}

// A lookup that finds nothing keeps the player bound before.
void HealthManager::FindPlayer() {
    if (nw::SceneObject* found = scene().find_with_tag("Player")) player = found;
}

void HealthManager::on_frame() {
    if (!healthBar || !player) return;
    PlayerControls* controls = player->get_component<PlayerControls>();
    if (!controls) {
        if (!reported_)
            nw::log::errorf("HealthManager on '{}': the player '{}' has no PlayerControls to show", object().name(),
                            player->name());
        reported_ = true;
        return;
    }
    const float h = controls->currentHealth;
    if (h > 0) {
        healthBar->set_fill_amount(h);
        healthBar->color = h < red_below ? nw::Color::red() : nw::Color::white();
        // Written both ways each frame, so it also hides the splash: health of 0.28 gives a red
        // bar but no splash from here.
        if (!controls->useHealth && bloodSplash) bloodSplash->set_enabled(h < splash_below);
        return;
    }
    if (once) return;
    // Set before the manager is looked up, so a scene without one logs the error once, not every
    // frame.
    once = true;
    GameManager* manager = GameManager::Instance.get();
    if (!manager) {
        nw::log::errorf("HealthManager on '{}': health ran out but the scene has no GameManager", object().name());
        return;
    }
    manager->start_routine(manager->OnGameOver(1.0f));
}

}  // namespace nw::game
