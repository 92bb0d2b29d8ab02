#pragma once
// PlayerControls: the player's health, on the player object. Scene wiring drains it through
// HealthDamage; each hit flashes the blood splash (the image tagged "Bloodsplash"), which
// stays on while health is low; the first step that reaches 0 starts the flow controller's
// game over, once for the life of this component.

#include "game_flow/player_health_target.h"
#include "platform/core/component.h"
#include "platform/core/notification.h"
#include "platform/core/ref.h"
#include "platform/routines/routine.h"

namespace nw {
class Image;
}

namespace nw::game {

class PlayerControls : public nw::Component, public PlayerHealthTarget {
    NW_COMPONENT(PlayerControls)

    // For listeners; nothing in the game raises them.
    static inline nw::Notification<PlayerControls&> OnPlayerSpawned;
    static inline nw::Notification<PlayerControls&> OnPlayerDied;

    bool useHealth = false;  // when set, HealthManager leaves the blood splash alone
    float totalHealthcapacity = 1;
    float currentHealth = 1;
    float healthDamageRate = 0.01f;  // health lost per second of physics steps
    nw::Ref<nw::Image> BloodSplash;

    // Below this the blood splash stays on (compared in double precision).
    static constexpr double low_health = 0.27;
    // Seconds of game time a hit's splash shows.
    static constexpr double splash_time = 0.5;
    // Real seconds between the game over and its text.
    static constexpr double game_over_text_wait = 2;

    // One damage step of one physics step's length.
    void HealthDamage();
    // Hides the blood splash.
    void Blood();
    // Writes "Game Over" two real seconds after it starts; `delayTime` is not used.
    nw::Routine OnGameOver(float delayTime);

    void set_current_health(float health) override { currentHealth = health; }
    void set_health_damage_rate(float rate) override { healthDamageRate = rate; }
    bool game_over_started() const { return once; }

    void on_enable() override;
    void on_frame() override;

private:
    void show_splash(bool shown);

    bool once = false;
    bool missing_splash_reported_ = false;
};

}  // namespace nw::game
