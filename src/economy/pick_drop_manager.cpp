/*
 * Polls the watched object each frame and turns the one-shot flags `ispick` and `isdrop` into
 * delayed calls. on_frame asks at_stop, holds the vehicle through set_drag and schedules the
 * follow-up methods by the names that describe registers. Those run later: they release the
 * vehicle and raise MoveBus, or hand the level's completion to GameManager. The two notifications
 * are static, so listeners hear every stop and not one in particular.
 */
#include "economy/pick_drop_manager.h"

#include <cmath>

#include "game_flow/game_manager.h"
#include "game_flow/stored_progress.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/engine/engine.h"
#include "platform/physics/rigid_body.h"

namespace nw::game {

namespace {
// Game seconds from a drop-off that ends the level to the level's completion.
constexpr double level_end_delay = 10;
// Game seconds a vehicle stays held at a stop.
constexpr double hold_time = 2;
}  // namespace

void PickDropManager::describe(nw::Describe<PickDropManager>& d) {
    d.field("ispick", &PickDropManager::ispick);
    d.field("isdrop", &PickDropManager::isdrop);
    d.field("otherObjTrigger", &PickDropManager::otherObjTrigger);
    d.field("parkingTrigger", &PickDropManager::parkingTrigger);
    d.field("rotaionMargin", &PickDropManager::rotaionMargin);
    d.field("dropEvnt", &PickDropManager::dropEvnt);
    d.field("levelEndDrop", &PickDropManager::levelEndDrop);
    d.op("PickCounter", &PickDropManager::PickCounter);
    d.op("DropCounter", &PickDropManager::DropCounter);
    d.private_op("OnLevelEnd", &PickDropManager::OnLevelEnd);
    d.private_op("LateCall", &PickDropManager::LateCall);
    d.private_op("ChangeCharacterStateDrop", &PickDropManager::ChangeCharacterStateDrop);
    d.private_op("PickDropComplete", &PickDropManager::PickDropComplete);
}

bool PickDropManager::at_stop() const {
    const nw::Transform& watched = otherObjTrigger->transform();
    const nw::Transform& area = parkingTrigger->transform();
    // The local space includes the area's scale, so the limit of 0.1 grows with it: at a scale of
    // 20, a vehicle less than 2 units from the centre along that axis is inside.
    const nw::Vec3 local = area.inverse_transform_point(watched.position());
    // Written as a negated "inside" test, so a coordinate that is not a number also counts as
    // outside.
    if (!(std::fabs(local.x) < area_half_size && std::fabs(local.z) < area_half_size)) return false;
    const nw::Vec3 turned = area.rotation() * watched.euler_angles();
    // The sign is dropped before the comparison: with y = 90 and a margin of 10, turned angles of
    // 85 and -85 both give h = 85 and pass, while exactly 80 or 100 fails.
    const float h = std::fabs(turned.y);
    const float y = transform().local_euler_angles().y;
    return y - rotaionMargin < h && h < y + rotaionMargin;
}

void PickDropManager::on_frame() {
    // at_stop and set_drag use the watched object without a check of their own, so this test has
    // to come first.
    if (!otherObjTrigger) return;
    if (!at_stop()) return;
    nw::log::info("At Parked Rotation");
    // The two flags are tested independently: a stop with both set does its pick-up and drop-off
    // in the same frame, and each schedules its own release.
    if (ispick) {
        set_drag(held_drag);
        BusStopped.raise();
        ispick = false;
        invoke("PickDropComplete", hold_time);
    }
    if (isdrop) {
        set_drag(held_drag);
        nw::log::info("At Drop Pos");
        isdrop = false;
        // Both delays start in this frame. The release comes after 2 seconds and the level end
        // after 10, so the vehicle is free again about 8 seconds before the level completes.
        if (levelEndDrop) invoke("OnLevelEnd", level_end_delay);
        invoke("ChangeCharacterStateDrop", hold_time);
    }
}

void PickDropManager::set_drag(float drag) {
    if (nw::RigidBody* body = otherObjTrigger->get_component<nw::RigidBody>()) {
        body->drag = drag;
        return;
    }
    nw::log::errorf("PickDropManager on '{}': the watched object '{}' has no RigidBody; its drag stays as it is",
                    object().name(), otherObjTrigger->name());
}

void PickDropManager::ChangeCharacterStateDrop() { PickDropComplete(); }

void PickDropManager::PickDropComplete() {
    // The watched object may be gone when the delay runs out; MoveBus is still raised then, so its
    // listeners are not left waiting.
    if (otherObjTrigger) set_drag(released_drag);
    MoveBus.raise();
}

void PickDropManager::OnLevelEnd() {
    GameManager* flow = GameManager::Instance.get();
    if (!flow) {
        nw::log::errorf("PickDropManager on '{}': there is no GameManager to complete the level", object().name());
        return;
    }
    // The routine is started on the GameManager and not on this stop.
    flow->start_routine(flow->OnLevelCompleteEnum());
}

void PickDropManager::LateCall() { otherObjTrigger = scene().find_with_tag("Player"); }

void PickDropManager::PickCounter() {
    const int count = stored_progress::count_pick(engine().store());
    nw::log::info("1o Picks Counter: " + std::to_string(count));
}

void PickDropManager::DropCounter() {
    // The stored count stops at ten, so comparing it before and after tells whether this call
    // counted: 9 to 10 is logged, 10 to 10 stays silent.
    const int before = stored_progress::read(engine().store(), progress_key::drops_counter);
    const int after = stored_progress::count_drop(engine().store());
    if (after != before) nw::log::info("1o Drop Counter: " + std::to_string(after));
}

}  // namespace nw::game
