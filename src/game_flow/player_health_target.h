#pragma once
// What the flow controller changes of the player's health: the player's health component
// (PlayerControls, in the actors folder, which builds on this one) implements it, so the flow
// controller reaches it without depending on that folder.

namespace nw::game {

class PlayerHealthTarget {
public:
    virtual void set_current_health(float health) = 0;
    virtual void set_health_damage_rate(float rate) = 0;

protected:
    ~PlayerHealthTarget() = default;
};

}  // namespace nw::game
