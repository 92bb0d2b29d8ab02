/*
 * Steers a navigation agent and the animator integers from the distance to the player. Start binds
 * the components and schedules the lookup of the player; the frame step returns early until that
 * lookup has succeeded, then tests the distance from the outer edge inwards.
 */
#include "actors/enemies/enemyfollow.h"

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace nw::game {

namespace {
// How long an enemy waits after its start before it looks for the player, in game seconds.
constexpr double wake_delay = 2;
}  // namespace

void enemyfollow::describe(nw::Describe<enemyfollow>& d) {
    d.state("player", &enemyfollow::player);
    d.field("myAnim", &enemyfollow::myAnim);
    d.field("AnimDime", &enemyfollow::AnimDime);
    d.state("nma", &enemyfollow::nma);
    d.state("nma2", &enemyfollow::nma2);
    d.field("isActive", &enemyfollow::isActive);
    d.field("startBool", &enemyfollow::startBool);
    d.private_op("FindPlayer", &enemyfollow::FindPlayer);
}

void enemyfollow::on_start() {
    myAnim = object().get_component<nw::Animator>();
    AnimDime = object().get_component<nw::Animator>();
    nma = object().get_component<nw::NavAgent>();
    nma2 = nma;
    // The call goes by name, the one under which describe lists FindPlayer, so the two strings
    // must stay the same.
    invoke("FindPlayer", wake_delay);
}

void enemyfollow::FindPlayer() {
    player = scene().find_with_tag("Player");
    startBool = true;
}

void enemyfollow::on_frame() {
    // The player can be empty with startBool set: the lookup is scheduled once and may find no
    // tagged object.
    if (!startBool || !player) return;
    const nw::Vec3 target = player->transform().position();
    const float d = (target - transform().position()).length();
    if (d > far_distance) return;
    if (isActive) return;
    if (d < near_distance) {
        myAnim->set_integer("RexAnim", 2);
        AnimDime->set_integer("dimeint", 2);
        return;
    }
    nma->set_destination(target);
    myAnim->set_integer("RexAnim", 1);
    AnimDime->set_integer("dimeint", 1);
}

}  // namespace nw::game
