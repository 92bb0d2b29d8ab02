#pragma once
// enemyfollow: an enemy that wakes 2 seconds after its start and, once its `isActive` hold is
// released, chases the player inside a band of distances. Each frame, with d the straight-line
// distance from the player to the enemy:
//   d > 50         far: nothing changes (the agent keeps its last destination, the animator
//                  its last values)
//   10 <= d <= 50  chase: the agent heads for the player; "RexAnim" and "dimeint" are 1
//   d < 10         near: "RexAnim" and "dimeint" are 2; the destination is not updated
// While `isActive` is true (the default) the enemy does nothing at all. It hurts nobody:
// scene wiring calls the player's HealthDamage.

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/nav/nav_agent.h"

namespace nw {
class SceneObject;
}

namespace nw::game {

class enemyfollow : public nw::Component {
    NW_COMPONENT(enemyfollow)

    // The band's edges, both inside the chase band.
    static constexpr float near_distance = 10;
    static constexpr float far_distance = 50;

    nw::Ref<nw::Animator> myAnim;    // receives "RexAnim"; the object's own before the first frame
    nw::Ref<nw::Animator> AnimDime;  // receives "dimeint"; the object's own before the first frame
    bool isActive = true;            // holds the enemy while true
    bool startBool = false;          // set by FindPlayer

    void on_start() override;
    void on_frame() override;

private:
    void FindPlayer();

    nw::Ref<nw::SceneObject> player;
    nw::Ref<nw::NavAgent> nma;
    nw::Ref<nw::NavAgent> nma2;
};

}  // namespace nw::game
