#pragma once
// DoorMain: the logical door. It owns a lock, a closing policy and its flaps; it never moves
// anything itself. Requests start the flaps, and the flaps report back after every start and
// every arrival (CheckDoorStatus), so door_state always follows them.

#include <vector>

#include "door_kit/doors/door_enums.h"
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/field_codec.h"
#include "platform/core/ref.h"

namespace nw::game {

class FlapClass;

class DoorMain : public nw::Component {
    NW_COMPONENT(DoorMain)

    // Designer settings.
    LOCKED_STATUS locked = LOCKED_STATUS::LOCKED;
    DOOR_STATE door_state = DOOR_STATE::CLOSED;
    DOOR_CLOSE_TYPE closing_type = DOOR_CLOSE_TYPE::AUTO_CLOSE;
    float time_to_timed_close = 5.0f;             // seconds of scaled time
    std::vector<nw::Ref<FlapClass>> door_flaps;   // driven in this order; empty entries are skipped
    nw::EventList OnUnlock;
    nw::EventList OnLock;
    nw::EventList OnOpenDenial;
    nw::EventList OnFirstTimeOpened;
    // Run-time state.
    bool timed_close_in_action = false;
    bool first_time_opened = false;

    LOCKED_STATUS GetLockedStatus() const;
    bool GetFirstTimeOpened() const;
    // Invokes OnFirstTimeOpened whatever `state` is, then stores it.
    void SetFirstTimeOpened(bool state);
    void SetFirstTimeNoInvoke(bool state);
    // Stores `status`, then OnLock or OnUnlock, even when nothing changed.
    void SetLocked(LOCKED_STATUS status);
    // true stores LOCKED, false UNLOCKED; no event.
    void SetLockedNoInvoke(bool lockedst);
    void UnlockDoorNoInvoke();
    // Only a locked door: UNLOCKED, then OnUnlock.
    void UnlockDoor();
    DOOR_STATE GetDoorState() const;
    // Stores the state; moves nothing, fires nothing.
    void SetDoorState(DOOR_STATE state);
    // Recomputes door_state from the flaps' own states.
    void CheckDoorStatus();
    // TryToOpen with 0 = DIRECT, 1 = REVERSED, for integer event lists.
    void UEI_TryToOpen(int direction);
    void TryToOpen(OPEN_DIRECTION direction);
    void TryToClose();
    void SwitchDoorState();
    void HardCloseDoor();
    void HardCloseDoorNoInvoke();
    void HardOpenDoor();
    void HardOpenDoorNoInvoke();
    void SetDoorClosingType(DOOR_CLOSE_TYPE type);
    DOOR_CLOSE_TYPE GetDoorClosingType() const;
    // Starts the timed close routine on this door: after time_to_timed_close scaled seconds it
    // asks TryToClose.
    void DoorCloseTimerStart();

private:
    nw::Routine door_close_timer();
    void start_opening(OPEN_DIRECTION direction);
    void start_closing();
    // Makes this door the caller of each present flap, in order, and calls `fn` on it.
    template <class F>
    void each_flap(F&& fn);
};

}  // namespace nw::game
