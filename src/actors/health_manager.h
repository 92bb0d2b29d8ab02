#pragma once
// HealthManager: the HUD's health bar for the player's PlayerControls: fill and colour, the
// blood splash while health is low, and a game over of its own when health reaches 0 (once).

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace nw {
class Image;
class SceneObject;
}  // namespace nw

namespace nw::game {

class HealthManager : public nw::Component {
    NW_COMPONENT(HealthManager)

    nw::Ref<nw::Image> healthBar;
    nw::Ref<nw::Image> bloodSplash;
    nw::Ref<nw::SceneObject> player;

    // Below this the bar is red.
    static constexpr float red_below = 0.3f;
    // Below this the splash shows (unless the player's PlayerControls has useHealth).
    static constexpr float splash_below = 0.25f;

    void on_frame() override;

private:
    // Binds `player` to the object tagged "Player". Nothing schedules it.
    void FindPlayer();

    bool once = false;
    bool reported_ = false;
};

}  // namespace nw::game
