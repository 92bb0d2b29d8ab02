#include "door_kit/doors/door_trigger_class.h"

#include <algorithm>

#include "door_kit/doors/common_script.h"
#include "door_kit/doors/door_main.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"

namespace nw::game {

// Choices where the design leaves room:
// - Without a door (none set, none on this object or its ancestors) one error line at creation;
//   the trigger keeps its bookkeeping (who_stays, busy, can_interact) and skips the statements,
//   which need the door's lock status, and the requests.
// - A recorded collider leaves the list when it leaves the volume even if its tag changed while
//   it was inside, so the door is not held open for good; the exit statement still follows the
//   tag it has when it leaves. A collider destroyed inside reads absent by then: its leave
//   removes the first absent entry.
// - The frame hook watches the interaction button only while the trigger could act on it (a ray
//   on a ray-manual trigger, someone inside a proximity-manual one); a proximity trigger is
//   never in the frame pass. `type`, `busy` and `can_interact` are read for that when the
//   trigger starts and whenever its own code changes the last two.
// - When this trigger's object is deactivated the volume tells it nothing more, and things still
//   inside enter again once it is active: the list and `busy` are cleared then, without requests.

void DoorTriggerClass::describe(nw::Describe<DoorTriggerClass>& d) {
    d.field("my_door", &DoorTriggerClass::my_door);
    d.field("type", &DoorTriggerClass::type);
    d.field("direction", &DoorTriggerClass::direction);
    d.field("reaction_tags", &DoorTriggerClass::reaction_tags);
    d.field("interaction_axis", &DoorTriggerClass::interaction_axis);
    d.field("OnTrigerEnterUnlocked", &DoorTriggerClass::OnTrigerEnterUnlocked);
    d.field("OnTrigerExitUnlocked", &DoorTriggerClass::OnTrigerExitUnlocked);
    d.field("OnRayEnterUnlocked", &DoorTriggerClass::OnRayEnterUnlocked);
    d.field("OnRayExitUnlocked", &DoorTriggerClass::OnRayExitUnlocked);
    d.field("OnTrigerEnterLocked", &DoorTriggerClass::OnTrigerEnterLocked);
    d.field("OnTrigerExitLocked", &DoorTriggerClass::OnTrigerExitLocked);
    d.field("OnRayEnterLocked", &DoorTriggerClass::OnRayEnterLocked);
    d.field("OnRayExitLocked", &DoorTriggerClass::OnRayExitLocked);
    d.state("can_interact", &DoorTriggerClass::can_interact);
    d.state("busy", &DoorTriggerClass::busy);
    d.state("who_stays", &DoorTriggerClass::who_stays);

    d.op("GetTriggerType", &DoorTriggerClass::GetTriggerType);
    d.op("IsBusy", &DoorTriggerClass::IsBusy);
    d.op("SetBusyStatus", &DoorTriggerClass::SetBusyStatus);
    d.op("CanInteract", &DoorTriggerClass::CanInteract);
    d.op("CantInteract", &DoorTriggerClass::CantInteract);
    d.op("PlayerInTrigger", &DoorTriggerClass::PlayerInTrigger);
    d.op("PlayerRayHit", &DoorTriggerClass::PlayerRayHit);
    d.op("PlayerInWhoStaysList", &DoorTriggerClass::PlayerInWhoStaysList);
    d.relies_on_instance<CommonScript>();  // who the player is
}

namespace {

// The topmost object of the level master's player; none without a master or a player.
nw::SceneObject* player_root() {
    CommonScript* master = CommonScript::Instance.get();
    if (!master) return nullptr;
    nw::SceneObject* player = master->player.get();
    return player ? &player->root() : nullptr;
}

bool is_open_or_opening(DOOR_STATE s) { return s == DOOR_STATE::OPENED || s == DOOR_STATE::INACTION_OPEN; }
bool is_closed_or_closing(DOOR_STATE s) { return s == DOOR_STATE::CLOSED || s == DOOR_STATE::INACTION_CLOSE; }

bool unlocked(const DoorMain& door) { return door.GetLockedStatus() == LOCKED_STATUS::UNLOCKED; }

}  // namespace

void DoorTriggerClass::on_create() {
    // Room for the usual few visitors at load, so a first entry during play allocates nothing.
    who_stays.reserve(2);
    if (!my_door) my_door = object().get_component_in_parent<DoorMain>();
    if (!my_door)
        nw::log::errorf("DoorTriggerClass on '{}': no DoorMain in my_door, on this object or on its ancestors; "
                        "the trigger drives no door",
                        object().name());
}

void DoorTriggerClass::on_start() { watch_button_when_armable(); }

void DoorTriggerClass::on_disable() {
    if (object().active_in_hierarchy()) return;  // only switched off: the volume still reports
    who_stays.clear();
    busy = false;
    watch_button_when_armable();
}

void DoorTriggerClass::watch_button_when_armable() {
    set_frame_hook((type == TRIGGER_TYPE::RAY_MANUAL && can_interact) ||
                   (type == TRIGGER_TYPE::PROXIMITY_MANUAL && busy));
}

TRIGGER_TYPE DoorTriggerClass::GetTriggerType() const { return type; }
bool DoorTriggerClass::IsBusy() const { return busy; }

void DoorTriggerClass::SetBusyStatus(bool status) {
    if (type == TRIGGER_TYPE::RAY_MANUAL) return;
    busy = status;
    watch_button_when_armable();
    DoorMain* door = my_door.get();
    if (!door) return;
    if (status && type == TRIGGER_TYPE::PROXIMITY)
        door->TryToOpen(direction);
    else if (!status && door->GetDoorClosingType() == DOOR_CLOSE_TYPE::AUTO_CLOSE)
        door->TryToClose();
}

bool DoorTriggerClass::PlayerInTrigger(nw::SceneObject* what_to_compare) const {
    const nw::SceneObject* root = player_root();
    return root && what_to_compare && what_to_compare->instance_id() == root->instance_id();
}

bool DoorTriggerClass::PlayerRayHit(int id) const {
    const nw::SceneObject* root = player_root();
    return root && id == root->instance_id();
}

bool DoorTriggerClass::PlayerInWhoStaysList() const {
    return std::any_of(who_stays.begin(), who_stays.end(), [this](const nw::Ref<nw::Collider>& c) {
        return c && PlayerInTrigger(&c->object().root());
    });
}

bool DoorTriggerClass::reacts_to(const nw::SceneObject& o) const {
    return std::any_of(reaction_tags.begin(), reaction_tags.end(),
                       [&](const std::string& tag) { return o.compare_tag(tag); });
}

void DoorTriggerClass::on_trigger_enter(nw::Collider& other) {
    if (type == TRIGGER_TYPE::RAY_MANUAL) return;
    nw::SceneObject& who = other.object();
    if (!reacts_to(who)) return;
    who_stays.emplace_back(&other);
    const bool was_busy = busy;
    if (my_door)
        (unlocked(*my_door) ? OnTrigerEnterUnlocked : OnTrigerEnterLocked).fire(PlayerInTrigger(&who.root()));

    // The lists may have changed the door (a card unlocking it): the decision reads it afresh.
    // A further entry on an unlocked door asks again only when a proximity trigger's door has
    // closed meanwhile (its timed close, say); a locked door is asked, and denies, every time.
    DoorMain* door = my_door.get();
    const bool proceed = !door || !was_busy || !unlocked(*door) ||
                         (type == TRIGGER_TYPE::PROXIMITY && is_closed_or_closing(door->GetDoorState()));
    if (!proceed) return;
    busy = true;
    watch_button_when_armable();
    if (door && type == TRIGGER_TYPE::PROXIMITY) door->TryToOpen(direction);
}

void DoorTriggerClass::on_trigger_leave(nw::Collider& other) {
    if (type == TRIGGER_TYPE::RAY_MANUAL) return;
    nw::SceneObject& who = other.object();
    if (reacts_to(who) && my_door)
        (unlocked(*my_door) ? OnTrigerExitUnlocked : OnTrigerExitLocked).fire(PlayerInTrigger(&who.root()));
    forget(other);
    if (!who_stays.empty()) return;
    busy = false;
    watch_button_when_armable();
    DoorMain* door = my_door.get();
    if (door && door->GetDoorClosingType() == DOOR_CLOSE_TYPE::AUTO_CLOSE) door->TryToClose();
}

void DoorTriggerClass::forget(const nw::Collider& collider) {
    auto it = std::find_if(who_stays.begin(), who_stays.end(),
                           [&](const nw::Ref<nw::Collider>& c) { return c.get() == &collider; });
    if (it == who_stays.end() && !collider.alive())
        it = std::find_if(who_stays.begin(), who_stays.end(), [](const nw::Ref<nw::Collider>& c) { return !c; });
    if (it != who_stays.end()) who_stays.erase(it);
}

void DoorTriggerClass::CanInteract(int who_hit_instance_id) { ray_message(true, who_hit_instance_id); }
void DoorTriggerClass::CantInteract(int who_hit_instance_id) { ray_message(false, who_hit_instance_id); }

void DoorTriggerClass::ray_message(bool arrived, int who_hit_instance_id) {
    if (type != TRIGGER_TYPE::RAY_MANUAL) return;
    can_interact = arrived;
    watch_button_when_armable();
    if (!my_door) return;
    const bool open = unlocked(*my_door);
    const StatementEvent& statement = arrived ? (open ? OnRayEnterUnlocked : OnRayEnterLocked)
                                              : (open ? OnRayExitUnlocked : OnRayExitLocked);
    statement.fire(PlayerRayHit(who_hit_instance_id));
}

void DoorTriggerClass::on_frame() {
    const bool armed = (can_interact && type == TRIGGER_TYPE::RAY_MANUAL) ||
                       (busy && type == TRIGGER_TYPE::PROXIMITY_MANUAL && PlayerInWhoStaysList());
    if (!armed || !engine().input().get_button_down(interaction_axis)) return;
    DoorMain* door = my_door.get();
    if (!door) return;
    const DOOR_STATE state = door->GetDoorState();
    if (is_closed_or_closing(state))
        door->TryToOpen(direction);
    else if (is_open_or_opening(state))
        door->TryToClose();
}

}  // namespace nw::game
