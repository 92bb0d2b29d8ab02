#pragma once
// FirstPersonPlayer: the first-person character's player component: hit points, death and the
// weapons it holds. It sits on the player object, which is named "FPSPlayer" (object_name):
// components that react to the player alone recognise it by that name. It also tags its
// object "Player" when the object has no tag.
//
// Death: the damage that brings the hit points to 0 makes the player dead for good (heals no
// longer count). One second of game time later (a delayed call: it waits while the game is
// frozen, goes on while the object is inactive, and ends if the component is destroyed) it
// calls `on_died_hook`, which the game's flow controller sets, then its OnDied list. It does
// so once per component, however often the player is hit afterwards.

#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event_list.h"

namespace nw {

class Weapon;
class SceneObject;

class FirstPersonPlayer : public Component {
    NW_COMPONENT(FirstPersonPlayer)

    static constexpr std::string_view object_name = "FPSPlayer";
    static constexpr std::string_view player_tag = "Player";
    // Seconds of game time between death and the died hook.
    static constexpr double died_delay = 1.0;

    int hit_points = 100;
    int max_hit_points = 100;
    EventList OnDied;

    // Set by the game; called before OnDied. Code, not scene data.
    std::function<void()> on_died_hook;

    // Takes `amount` hit points, never below 0. A negative amount is refused with an error line.
    void apply_damage(int amount);
    // Gives `amount` hit points, never above max_hit_points; nothing once dead. A negative
    // amount is refused with an error line.
    void heal(int amount);
    bool is_dead() const { return dead_; }

    // Every Weapon on the player object and its children, active or not, in hierarchy order.
    std::vector<Weapon*> weapons() const;

    // The player object of this package, by its name.
    static bool is_player_object(const SceneObject& object);

    // Checks the hit points from scene data and tags the object.
    void on_create() override;

private:
    void die();
    void report_death();
    void report(std::string_view what) const;

    bool dead_ = false;
};

}  // namespace nw
