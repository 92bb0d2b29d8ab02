/*
 * Chases the player with a navigation agent and tells the animator whether the player is near.
 * Start binds the components and schedules the lookup; each frame refreshes the destination and
 * the stored distance while a player is bound, then derives the animator value from that distance,
 * fresh or old.
 */
#include "actors/enemies/follow_target_ai.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace nw::game {

namespace {
// How long it waits after its start before it looks for the player, in game seconds.
constexpr double wake_delay = 1;
}  // namespace

void FollowTargetAI::describe(nw::Describe<FollowTargetAI>& d) {
    d.state("agent", &FollowTargetAI::agent);
    d.field("player", &FollowTargetAI::player);
    d.field("myAnim", &FollowTargetAI::myAnim);
    d.field("stoppingDistance", &FollowTargetAI::stoppingDistance);
    d.state("distance", &FollowTargetAI::distance);
    d.private_op("FindPlayer", &FollowTargetAI::FindPlayer);
}

void FollowTargetAI::on_start() {
    agent = object().get_component<nw::NavAgent>();
    myAnim = object().get_component<nw::Animator>();
    // Copied once: a later change of stoppingDistance moves the threshold of "ABC" but not the
    // agent's own distance.
    agent->stopping_distance = stoppingDistance;
    invoke("FindPlayer", wake_delay);
}

void FollowTargetAI::FindPlayer() {
    player = scene().find_with_tag("Player");
    agent->auto_braking = false;
    nw::log::info(fmt::format("Anim Speed after: {}", myAnim->speed));
}

void FollowTargetAI::on_frame() {
    if (nw::SceneObject* p = player.get()) {
        const nw::Vec3 target = p->transform().position();
        agent->set_destination(target);
        distance = (target - transform().position()).length();
    }
    // With stoppingDistance 2, the initial 100 and exactly 2 both give 1, while 1.9 gives 0.
    myAnim->set_integer("ABC", distance >= stoppingDistance ? 1 : 0);
}

}  // namespace nw::game
