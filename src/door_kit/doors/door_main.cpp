/*
 * Passes open, close and hard-set requests on to the flaps of a door and keeps the door's lock,
 * first-opening flag and timed close. Requests do not write door_state themselves: CheckDoorStatus
 * derives it from the states of the flaps, and the next request is accepted or ignored by that
 * result. Opening tests the lock, closing does not. Each accepted opening first stops the routines
 * of this component, so a close timer left from an earlier opening cannot shut the door early.
 */
#include "door_kit/doors/door_main.h"

#include "door_kit/doors/flap_class.h"

namespace nw::game {

void DoorMain::describe(nw::Describe<DoorMain>& d) {
    d.field("locked", &DoorMain::locked);
    d.field("door_state", &DoorMain::door_state);
    d.field("closing_type", &DoorMain::closing_type);
    d.field("time_to_timed_close", &DoorMain::time_to_timed_close);
    d.field("door_flaps", &DoorMain::door_flaps);
    d.field("OnUnlock", &DoorMain::OnUnlock);
    d.field("OnLock", &DoorMain::OnLock);
    d.field("OnOpenDenial", &DoorMain::OnOpenDenial);
    d.field("OnFirstTimeOpened", &DoorMain::OnFirstTimeOpened);
    d.state("timed_close_in_action", &DoorMain::timed_close_in_action);
    d.state("first_time_opened", &DoorMain::first_time_opened);

    d.op("GetLockedStatus", &DoorMain::GetLockedStatus);
    d.op("GetFirstTimeOpened", &DoorMain::GetFirstTimeOpened);
    d.op("SetFirstTimeOpened", &DoorMain::SetFirstTimeOpened);
    d.op("SetFirstTimeNoInvoke", &DoorMain::SetFirstTimeNoInvoke);
    d.op("SetLocked", &DoorMain::SetLocked);
    d.op("SetLockedNoInvoke", &DoorMain::SetLockedNoInvoke);
    d.op("UnlockDoorNoInvoke", &DoorMain::UnlockDoorNoInvoke);
    d.op("UnlockDoor", &DoorMain::UnlockDoor);
    d.op("GetDoorState", &DoorMain::GetDoorState);
    d.op("SetDoorState", &DoorMain::SetDoorState);
    d.op("CheckDoorStatus", &DoorMain::CheckDoorStatus);
    d.op("UEI_TryToOpen", &DoorMain::UEI_TryToOpen);
    d.op("TryToOpen", &DoorMain::TryToOpen);
    d.op("TryToClose", &DoorMain::TryToClose);
    d.op("SwitchDoorState", &DoorMain::SwitchDoorState);
    d.op("HardCloseDoor", &DoorMain::HardCloseDoor);
    d.op("HardCloseDoorNoInvoke", &DoorMain::HardCloseDoorNoInvoke);
    d.op("HardOpenDoor", &DoorMain::HardOpenDoor);
    d.op("HardOpenDoorNoInvoke", &DoorMain::HardOpenDoorNoInvoke);
    d.op("SetDoorClosingType", &DoorMain::SetDoorClosingType);
    d.op("GetDoorClosingType", &DoorMain::GetDoorClosingType);
    d.op("DoorCloseTimerStart", &DoorMain::DoorCloseTimerStart);
}

LOCKED_STATUS DoorMain::GetLockedStatus() const { return locked; }
bool DoorMain::GetFirstTimeOpened() const { return first_time_opened; }

// Fires the list for false as well as true, and before the flag is stored, so listeners still see
// the old value. SetFirstTimeNoInvoke changes the flag silently.
void DoorMain::SetFirstTimeOpened(bool state) {
    OnFirstTimeOpened.invoke();
    first_time_opened = state;
}

void DoorMain::SetFirstTimeNoInvoke(bool state) { first_time_opened = state; }

// Fires the matching list even when the status was already set; UnlockDoor, in contrast, fires
// only on a real change from LOCKED. The flaps are not touched, so locking an open door leaves it
// open.
void DoorMain::SetLocked(LOCKED_STATUS status) {
    locked = status;
    if (status == LOCKED_STATUS::LOCKED)
        OnLock.invoke();
    else if (status == LOCKED_STATUS::UNLOCKED)
        OnUnlock.invoke();
}

void DoorMain::SetLockedNoInvoke(bool lockedst) { locked = lockedst ? LOCKED_STATUS::LOCKED : LOCKED_STATUS::UNLOCKED; }

void DoorMain::UnlockDoorNoInvoke() { locked = LOCKED_STATUS::UNLOCKED; }

void DoorMain::UnlockDoor() {
    if (locked != LOCKED_STATUS::LOCKED) return;
    locked = LOCKED_STATUS::UNLOCKED;
    OnUnlock.invoke();
}

DOOR_STATE DoorMain::GetDoorState() const { return door_state; }

// Overwrites the aggregate only; no flap moves, and the next CheckDoorStatus may replace the
// value.
void DoorMain::SetDoorState(DOOR_STATE state) {
    if (door_state != state) door_state = state;
}

// Reduces the flap states to one door state. One moving flap is enough for a moving door, but
// OPENED and CLOSED need all flaps to agree. With one flap OPENED, one CLOSED and none moving, no
// test below applies and door_state keeps its previous value.
void DoorMain::CheckDoorStatus() {
    bool any_opening = false, any_closing = false, all_opened = true, all_closed = true;
    for (const nw::Ref<FlapClass>& ref : door_flaps) {
        const FlapClass* flap = ref.get();
        if (!flap) continue;  // an entry the scene left empty takes no part
        const DOOR_STATE s = flap->GetFlapStatus();
        any_opening = any_opening || s == DOOR_STATE::INACTION_OPEN;
        any_closing = any_closing || s == DOOR_STATE::INACTION_CLOSE;
        all_opened = all_opened && s == DOOR_STATE::OPENED;
        all_closed = all_closed && s == DOOR_STATE::CLOSED;
    }
    // In this order: a door with flaps moving both ways counts as closing, and one with no
    // flaps at all as closed.
    if (any_opening && door_state != DOOR_STATE::INACTION_OPEN) door_state = DOOR_STATE::INACTION_OPEN;
    if (any_closing && door_state != DOOR_STATE::INACTION_CLOSE) door_state = DOOR_STATE::INACTION_CLOSE;
    if (all_opened && door_state != DOOR_STATE::OPENED) door_state = DOOR_STATE::OPENED;
    // With no flaps both "all" flags are still true, so this last test is the one that decides.
    if (all_closed && door_state != DOOR_STATE::CLOSED) door_state = DOOR_STATE::CLOSED;
}

void DoorMain::UEI_TryToOpen(int direction) { TryToOpen(open_direction_from_int(direction)); }

// The lock is tested before the state, so a locked door fires OnOpenDenial even while it stands
// open. An unlocked door that is open or opening ignores the request, and its close timer is not
// restarted. A closing door is turned back to opening.
void DoorMain::TryToOpen(OPEN_DIRECTION direction) {
    if (locked != LOCKED_STATUS::UNLOCKED) {
        OnOpenDenial.invoke();
        return;
    }
    if (door_state != DOOR_STATE::CLOSED && door_state != DOOR_STATE::INACTION_CLOSE) return;
    stop_all_routines();  // a waiting timed close restarts from this request
    // Stopping the routine skips the line in it that clears this flag, so it is cleared by hand.
    timed_close_in_action = false;
    if (!first_time_opened) {
        OnFirstTimeOpened.invoke();
        first_time_opened = true;
    }
    start_opening(direction);
}

// Unlike SwitchDoorState this respects DONT_CLOSE. The timed close ends here too, so changing the
// type to DONT_CLOSE during the wait keeps the door open.
void DoorMain::TryToClose() {
    if (closing_type == DOOR_CLOSE_TYPE::DONT_CLOSE) return;
    if (door_state != DOOR_STATE::OPENED && door_state != DOOR_STATE::INACTION_OPEN) return;
    start_closing();
}

// Toggles by the aggregate state: open or opening closes, closed or closing opens. An opening from
// here uses DIRECT and neither fires OnFirstTimeOpened nor sets its flag.
void DoorMain::SwitchDoorState() {
    if (door_state == DOOR_STATE::OPENED || door_state == DOOR_STATE::INACTION_OPEN) {
        start_closing();  // whatever the closing type and the lock
        return;
    }
    if (locked != LOCKED_STATUS::UNLOCKED) return;  // no denial list from a toggle
    if (door_state != DOOR_STATE::CLOSED && door_state != DOOR_STATE::INACTION_CLOSE) return;
    stop_all_routines();
    timed_close_in_action = false;
    start_opening(OPEN_DIRECTION::DIRECT);
}

// Runs `fn` on each assigned flap. SetCaller comes first so that the flap already knows this door
// when the request makes it report. The size is read again on each pass, so flaps appended
// meanwhile are visited too.
template <class F>
void DoorMain::each_flap(F&& fn) {
    // By index: a flap's lists may run scene code that edits door_flaps.
    for (size_t i = 0; i < door_flaps.size(); ++i) {
        if (FlapClass* flap = door_flaps[i].get()) {
            flap->SetCaller(this);
            fn(*flap);
        }
    }
}

void DoorMain::start_opening(OPEN_DIRECTION direction) {
    each_flap([&](FlapClass& flap) { flap.StartOpen(direction); });
    // The countdown starts with the request, not when the flaps have finished. With a time of 5
    // and flaps that take 2 seconds, the door stands fully open for about 3.
    if (closing_type == DOOR_CLOSE_TYPE::TIMED_CLOSE) DoorCloseTimerStart();
}

void DoorMain::start_closing() {
    each_flap([](FlapClass& flap) { flap.StartClose(); });
}

// The hard operations also make the flaps report here, so door_state follows even for a flap
// that is not a child of the door and has had no request yet.
void DoorMain::HardCloseDoor() {
    each_flap([](FlapClass& flap) { flap.HardSetState(DOOR_STATE::CLOSED, true); });
}

void DoorMain::HardCloseDoorNoInvoke() {
    each_flap([](FlapClass& flap) { flap.HardSetState(DOOR_STATE::CLOSED, false); });
}

// Works whatever the lock and the closing type, and starts no close timer, so a TIMED_CLOSE door
// opened this way stays open until another request.
void DoorMain::HardOpenDoor() {
    each_flap([](FlapClass& flap) { flap.HardSetState(DOOR_STATE::OPENED, true); });
}

void DoorMain::HardOpenDoorNoInvoke() {
    each_flap([](FlapClass& flap) { flap.HardSetState(DOOR_STATE::OPENED, false); });
}

void DoorMain::SetDoorClosingType(DOOR_CLOSE_TYPE type) { closing_type = type; }
DOOR_CLOSE_TYPE DoorMain::GetDoorClosingType() const { return closing_type; }

// Does not stop a timer already waiting; the open requests do that before they get here, and a
// direct caller adds a second one.
void DoorMain::DoorCloseTimerStart() { start_routine(door_close_timer()); }

nw::Routine DoorMain::door_close_timer() {
    timed_close_in_action = true;
    co_await nw::wait_seconds(time_to_timed_close);
    timed_close_in_action = false;
    // The door may have been closed by hand during the wait; TryToClose then finds it neither open
    // nor opening and does nothing.
    TryToClose();
}

}  // namespace nw::game
