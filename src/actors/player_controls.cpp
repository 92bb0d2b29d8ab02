/*
 * Holds the player's health, drains it step by step and drives the blood splash. Enabling finds
 * the splash image; each damage call shows it and schedules Blood to hide it, while the frame step
 * shows it again as long as health is low. The call that first leaves health at zero starts the
 * game manager's routine.
 */
#include "actors/player_controls.h"

#include <algorithm>

#include "game_flow/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/image.h"

namespace nw::game {

void PlayerControls::describe(nw::Describe<PlayerControls>& d) {
    d.field("useHealth", &PlayerControls::useHealth);
    d.field("totalHealthcapacity", &PlayerControls::totalHealthcapacity);
    d.field("currentHealth", &PlayerControls::currentHealth);
    d.field("healthDamageRate", &PlayerControls::healthDamageRate);
    d.field("BloodSplash", &PlayerControls::BloodSplash);

    d.op("HealthDamage", &PlayerControls::HealthDamage);
    d.op("Blood", &PlayerControls::Blood);
    d.op("OnGameOver", &PlayerControls::OnGameOver);
}

// Runs at each enable; a failed lookup keeps an earlier splash reference and is reported once per
// component.
void PlayerControls::on_enable() {
    nw::SceneObject* splash = scene().find_with_tag("Bloodsplash");
    nw::Image* image = splash ? splash->get_component<nw::Image>() : nullptr;
    if (image) {
        BloodSplash = image;
        return;
    }
    // Health still works without the splash; only the picture is missing.
    if (!missing_splash_reported_)
        nw::log::errorf("PlayerControls on '{}': no active object tagged \"Bloodsplash\" with an Image; "
                        "hits show no blood splash",
                        object().name());
    missing_splash_reported_ = true;
}

void PlayerControls::show_splash(bool shown) {
    if (BloodSplash) BloodSplash->set_enabled(shown);
}

void PlayerControls::HealthDamage() {
    nw::log::info("Health Damage");
    const float step = engine().clock().fixed_delta_time();
    // With a physics step of 0.02 s and the default rate of 0.01, one call takes 0.0002. The inner
    // max turns a negative capacity into 0, because std::clamp needs an upper bound no lower than
    // its lower one.
    currentHealth = std::clamp(currentHealth - healthDamageRate * step, 0.0f, std::max(totalHealthcapacity, 0.0f));
    show_splash(true);
    invoke("Blood", splash_time);
    if (currentHealth <= 0 && !once) {
        // Latched before the lookup, so further hits at zero neither start the routine again nor
        // repeat the error.
        once = true;
        GameManager* manager = GameManager::Instance.get();
        if (!manager) {
            nw::log::errorf("PlayerControls on '{}': health ran out but the scene has no GameManager", object().name());
            return;
        }
        manager->start_routine(manager->OnGameOver(1.0f));
    }
}

void PlayerControls::Blood() { show_splash(false); }

nw::Routine PlayerControls::OnGameOver(float delayTime) {
    (void)delayTime;
    co_await nw::wait_real_seconds(game_over_text_wait);
    nw::log::info("Game Over");
}

void PlayerControls::on_frame() {
    if (static_cast<double>(currentHealth) < low_health) show_splash(true);
}

}  // namespace nw::game
