/*
 * Turns a per-frame ray cast into arrive and leave messages that are sent on a change, not on
 * every frame. A hit on the object already held sends nothing, a hit on another object moves the
 * target over, and a miss releases it. target and lastobjectname are set and cleared together, so
 * the next frame compares against what was last told.
 */
#include "door_kit/player/player_manual_opener.h"

#include <cstdint>

#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"

namespace nw::game {

void PlayerManualOpener::describe(nw::Describe<PlayerManualOpener>& d) {
    d.field("check_distance", &PlayerManualOpener::check_distance);
    d.field("what_to_hit", &PlayerManualOpener::what_to_hit);
    d.state("target", &PlayerManualOpener::target);
    d.state("lastobjectname", &PlayerManualOpener::lastobjectname);
}

void PlayerManualOpener::on_frame() {
    nw::RaycastHit hit;
    nw::PhysicsWorld* world = engine().service<nw::PhysicsWorld>();
    // Without a physics world the cast counts as a miss, so a held target is still told that the
    // ray left.
    const bool got_hit = world && world->raycast(transform().position(), transform().forward(), check_distance,
                                                 hit, static_cast<std::uint32_t>(what_to_hit));
    const int looker = object().root().instance_id();
    nw::Ref<nw::SceneObject> h = got_hit ? hit.object : nullptr;
    if (h) {
        if (!target) {
            target = h;
            h->send_message("CanInteract", looker);
            lastobjectname = h;
        } else if (h != lastobjectname) {
            // The old object is told first, so a listener shared by both sees the leave before the
            // arrival.
            target->send_message("CantInteract", looker);
            target = h;
            // The old target's receivers may have destroyed the new one: then it gets nothing.
            if (h) h->send_message("CanInteract", looker);
            lastobjectname = h;
        }
        return;
    }
    if (target) target->send_message("CantInteract", looker);
    target.reset();
    lastobjectname.reset();
}

}  // namespace nw::game
