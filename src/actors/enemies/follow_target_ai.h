#pragma once
// FollowTargetAI: an enemy that wakes after 1 second and then always steers its navigation
// agent to the player. Each frame it sets the animator integer "ABC" to 1 while the last
// measured distance to the player is at least `stoppingDistance` and to 0 when closer; before
// the first measurement that distance is 100. When the player object disappears the agent
// keeps its last destination and "ABC" follows the last measured distance.

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/nav/nav_agent.h"

namespace nw {
class SceneObject;
}

namespace nw::game {

class FollowTargetAI : public nw::Component {
    NW_COMPONENT(FollowTargetAI)

    nw::Ref<nw::SceneObject> player;  // bound by FindPlayer, unless the scene set it
    nw::Ref<nw::Animator> myAnim;     // the object's own before the first frame
    float stoppingDistance = 0;       // the agent's stopping distance and the threshold of "ABC"

    float measured_distance() const { return distance; }

    void on_start() override;
    void on_frame() override;

private:
    void FindPlayer();

    nw::Ref<nw::NavAgent> agent;
    float distance = 100;
};

}  // namespace nw::game
