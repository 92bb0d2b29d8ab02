#pragma once
// DoorTriggerClass: turns presence and intent into requests to one door. Three kinds: a
// proximity trigger opens its door when a tagged object walks into its volume and lets it close
// when the last one walks out; a proximity-manual trigger toggles the door on the interaction
// button while the player stands inside; a ray-manual trigger toggles it on the button while an
// interaction ray rests on it. Every situation (volume entered or left, ray arrived or left)
// fires the StatementEvent for the door's lock status at that moment.

#include <string>
#include <vector>

#include "door_kit/doors/door_trigger_types.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace nw {
class Collider;
class SceneObject;
}  // namespace nw

namespace nw::game {

class DoorMain;

class DoorTriggerClass : public nw::Component {
    NW_COMPONENT(DoorTriggerClass)

    // Designer settings.
    nw::Ref<DoorMain> my_door;  // empty at creation: this object's or the nearest ancestor's door
    TRIGGER_TYPE type = TRIGGER_TYPE::PROXIMITY;
    OPEN_DIRECTION direction = OPEN_DIRECTION::DIRECT;  // carried by every open request
    std::vector<std::string> reaction_tags{"Player", "Enemy"};
    std::string interaction_axis = "Fire2";  // input button of the manual kinds
    StatementEvent OnTrigerEnterUnlocked;
    StatementEvent OnTrigerExitUnlocked;
    StatementEvent OnRayEnterUnlocked;
    StatementEvent OnRayExitUnlocked;
    StatementEvent OnTrigerEnterLocked;
    StatementEvent OnTrigerExitLocked;
    StatementEvent OnRayEnterLocked;
    StatementEvent OnRayExitLocked;
    // Run-time state.
    bool can_interact = false;                    // a ray is on this trigger (ray-manual only)
    bool busy = false;                            // someone tagged is inside (proximity kinds only)
    std::vector<nw::Ref<nw::Collider>> who_stays;  // tagged colliders inside, in order of entry

    TRIGGER_TYPE GetTriggerType() const;
    bool IsBusy() const;
    // Ignored by ray-manual triggers. Stores `status`; true on a proximity trigger asks the door
    // to open, false asks an AUTO_CLOSE door to close.
    void SetBusyStatus(bool status);
    // The ray messages; the id is that of the topmost ancestor of the ray's owner.
    void CanInteract(int who_hit_instance_id);
    void CantInteract(int who_hit_instance_id);
    // True when `what_to_compare` is the topmost object of the level master's player.
    bool PlayerInTrigger(nw::SceneObject* what_to_compare) const;
    // True when `id` is the instance id of the topmost object of the level master's player.
    bool PlayerRayHit(int id) const;
    // True when some collider inside belongs to the player.
    bool PlayerInWhoStaysList() const;

    void on_create() override;
    void on_start() override;
    void on_disable() override;
    void on_frame() override;
    void on_trigger_enter(nw::Collider& other) override;
    void on_trigger_leave(nw::Collider& other) override;

private:
    bool reacts_to(const nw::SceneObject& object) const;
    // Removes the first entry of `collider` from who_stays, if it is there.
    void forget(const nw::Collider& collider);
    void ray_message(bool arrived, int who_hit_instance_id);
    // The frame hook only watches the button while the trigger could act on it: a ray on a
    // ray-manual trigger, someone inside a proximity-manual one. Called after each change of either.
    void watch_button_when_armable();
};

}  // namespace nw::game
