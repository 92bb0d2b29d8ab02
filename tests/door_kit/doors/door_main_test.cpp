// The door: lock and its lists, the open, close and toggle requests, the first-time list, the
// timed close, the status rules over the flaps, the hard operations and their silent variants,
// and an unset reference met half-way through a hard open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door_kit/doors/door_main.h"
#include "door_kit/doors/flap_class.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene_loader.h"

using namespace nw::game;

namespace {

// A door with two sliding, turning flaps (5 s each way) on child objects, every list of the
// door and its flaps writing its name into `events`.
struct DoorRig {
    // Declared before the engine, so it is built first and destroyed last, and catches what is
    // logged during the engine's whole life.
    nw::CaptureSink capture;
    nw::Engine engine;
    nw::Scene& scene;
    DoorMain* door;
    FlapClass* flaps[2];
    std::vector<std::string> events;

    DoorRig() : scene(engine.reset_scene("Ward")) {
        nw::type_of<DoorMain>();
        nw::type_of<FlapClass>();
        nw::SceneObject* d = scene.create_object("door");
        door = d->add_component<DoorMain>();
        // Most tests need a door that opens, so the rig starts unlocked; tests of the lock set the
        // field again themselves.
        door->locked = LOCKED_STATUS::UNLOCKED;
        for (int i = 0; i < 2; ++i) {
            const std::string name = "flap" + std::to_string(i);
            // Made as a child of the door object. A flap that no door has driven yet finds its
            // door through this parent, which the hard-set tests depend on.
            FlapClass* f = scene.create_object(name, d)->add_component<FlapClass>();
            // The two flaps mirror each other: flap 0 slides to x = -1 and turns by -90 degrees,
            // flap 1 to x = 1 and by 90. The `_rev` rotations swap the signs, so a test can tell
            // from the pose which direction was used.
            f->open_position = {i == 0 ? -1.0f : 1.0f, 0, 0};
            f->open_rotation_quaternion = nw::Quat::from_euler({0, i == 0 ? -90.0f : 90.0f, 0});
            f->open_rotation_quaternion_rev = nw::Quat::from_euler({0, i == 0 ? 90.0f : -90.0f, 0});
            f->close_rotation_quaternion = nw::Quat::identity();
            record(f->OnOpeningStarts, name + ".OpeningStarts");
            record(f->OnOpeningEnds, name + ".OpeningEnds");
            record(f->OnClosingStarts, name + ".ClosingStarts");
            record(f->OnClosingEnds, name + ".ClosingEnds");
            // The order in this list is the order in which the door drives its flaps, and so the
            // order of the names the tests expect in `events`.
            door->door_flaps.push_back(f);
            flaps[i] = f;
        }
        record(door->OnUnlock, "Unlock");
        record(door->OnLock, "Lock");
        record(door->OnOpenDenial, "OpenDenial");
        record(door->OnFirstTimeOpened, "FirstTimeOpened");
    }
    // The listener keeps `this`, so the rig must stay at one address while its lists can fire.
    // `name` is copied into it because the argument is gone by then.
    void record(nw::EventList& list, std::string name) {
        list.add_listener([this, name] { events.push_back(name); });
    }
    int count(const std::string& name) const {
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }
    // Frames of 0.1 s until the scaled clock reads `t` (real and scaled agree at scale 1).
    void run_until(double t) {
        while (engine.clock().time() < t - 1e-6) engine.run_frame(0.1);
    }
};

TEST(DoorLock, ListsOfTheLockOperations) {
    struct Case {
        const char* why;
        LOCKED_STATUS initial;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // they get the door as their argument.
        void (*op)(DoorMain&);
        LOCKED_STATUS expected;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"UnlockDoor on a locked door", LOCKED_STATUS::LOCKED, [](DoorMain& d) { d.UnlockDoor(); },
         LOCKED_STATUS::UNLOCKED, {"Unlock"}},
        {"UnlockDoor on an unlocked door does nothing", LOCKED_STATUS::UNLOCKED, [](DoorMain& d) { d.UnlockDoor(); },
         LOCKED_STATUS::UNLOCKED, {}},
        {"SetLocked fires even without a change", LOCKED_STATUS::UNLOCKED,
         [](DoorMain& d) { d.SetLocked(LOCKED_STATUS::UNLOCKED); }, LOCKED_STATUS::UNLOCKED, {"Unlock"}},
        {"SetLocked(LOCKED)", LOCKED_STATUS::UNLOCKED, [](DoorMain& d) { d.SetLocked(LOCKED_STATUS::LOCKED); },
         LOCKED_STATUS::LOCKED, {"Lock"}},
        {"SetLockedNoInvoke(true) locks silently", LOCKED_STATUS::UNLOCKED,
         [](DoorMain& d) { d.SetLockedNoInvoke(true); }, LOCKED_STATUS::LOCKED, {}},
        {"SetLockedNoInvoke(false) unlocks silently", LOCKED_STATUS::LOCKED,
         [](DoorMain& d) { d.SetLockedNoInvoke(false); }, LOCKED_STATUS::UNLOCKED, {}},
        {"UnlockDoorNoInvoke", LOCKED_STATUS::LOCKED, [](DoorMain& d) { d.UnlockDoorNoInvoke(); },
         LOCKED_STATUS::UNLOCKED, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DoorRig rig;
        // Written straight to the field so that the starting state fires no list and `events`
        // holds only what `op` caused.
        rig.door->locked = c.initial;
        c.op(*rig.door);
        EXPECT_EQ(rig.door->GetLockedStatus(), c.expected);
        // Compares the whole record, so a wrong list, a second call or an event from a flap fails
        // as well as a missing one.
        EXPECT_EQ(rig.events, c.events);
    }
}

TEST(DoorOpen, ALockedDoorOnlyDenies) {
    DoorRig rig;
    rig.door->locked = LOCKED_STATUS::LOCKED;
    // Three requests give three denials: a denial is not a one-time event. The first-time flag
    // must stay unset, so the lock is checked before the first-time handling.
    for (int i = 0; i < 3; ++i) rig.door->TryToOpen(OPEN_DIRECTION::DIRECT);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"OpenDenial", "OpenDenial", "OpenDenial"}));
    EXPECT_FALSE(rig.door->GetFirstTimeOpened());
    EXPECT_EQ(rig.door->GetDoorState(), DOOR_STATE::CLOSED);

    rig.events.clear();
    rig.door->SwitchDoorState();
    EXPECT_TRUE(rig.events.empty()) << "a toggle on a locked, closed door does nothing, not even a denial";
}

TEST(DoorOpen, OrderOfReactionsOnTheFirstOpen) {
    DoorRig rig;
    rig.door->TryToOpen(OPEN_DIRECTION::DIRECT);
    // The door's own list comes before any flap moves, and flap 0 is started before flap 1. Scene
    // wiring on the first open can therefore count on flaps that have not started yet.
    EXPECT_EQ(rig.events, (std::vector<std::string>{"FirstTimeOpened", "flap0.OpeningStarts", "flap1.OpeningStarts"}));
    EXPECT_EQ(rig.door->GetDoorState(), DOOR_STATE::INACTION_OPEN);
    EXPECT_TRUE(rig.door->GetFirstTimeOpened());
    EXPECT_EQ(rig.flaps[1]->return_result_state_to.get(), rig.door) << "each flap reports to the door that drove it";

    rig.events.clear();
    // The flaps need 5 s; the extra 0.2 s is room for the last frame. The door becomes OPENED only
    // after both flaps have ended.
    rig.engine.run_seconds(5.2);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"flap0.OpeningEnds", "flap1.OpeningEnds"}));
    EXPECT_EQ(rig.door->GetDoorState(), DOOR_STATE::OPENED);
}

TEST(DoorOpen, FlapsThatArriveAtOnceEndBeforeTheyStart) {
    DoorRig rig;
    for (FlapClass* f : rig.flaps) {
        // The target is where the flap already stands, and the all-zero rotation counts as unset,
        // so there is nothing left to slide or turn. The movement ends inside the start call,
        // which is why Ends is recorded before Starts for each flap.
        f->open_position = f->transform().local_position();
        f->open_rotation_quaternion = {0, 0, 0, 0};
    }
    rig.door->TryToOpen(OPEN_DIRECTION::DIRECT);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"FirstTimeOpened", "flap0.OpeningEnds", "flap0.OpeningStarts",
                                                    "flap1.OpeningEnds", "flap1.OpeningStarts"}));
    EXPECT_EQ(rig.door->GetDoorState(), DOOR_STATE::OPENED) << "opened within the call";
}

TEST(DoorOpen, FirstTimeOpenedFiresOnceAndNeverFromTheToggle) {
    struct Case {
        const char* why;
        bool use_toggle;
        int fired;
        bool flag;
    };
    const Case cases[] = {
        {"open, close, open again: once", false, 1, true},
        {"the toggle opens without it and leaves the flag", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DoorRig rig;
        // Only the way of opening differs between the rows; closing goes through `TryToClose` in
        // both, so the count can only depend on the open call.
        auto open = [&] {
            if (c.use_toggle)
                rig.door->SwitchDoorState();
            else
                rig.door->TryToOpen(OPEN_DIRECTION::DIRECT);
        };
        open();
        rig.engine.run_seconds(5.2);
        rig.door->TryToClose();
        rig.engine.run_seconds(5.2);
        // Must hold before the second open: on a door that is still open the toggle would close
        // it, and the test would no longer compare two opens.
        ASSERT_EQ(rig.door->GetDoorState(), DOOR_STATE::CLOSED);
        open();
        EXPECT_EQ(rig.door->GetDoorState(), DOOR_STATE::INACTION_OPEN);
        // Two opens took place. With `TryToOpen` the list fired on the first only; with the toggle
        // it fired on neither, and the flag stayed false.
        EXPECT_EQ(rig.count("FirstTimeOpened"), c.fired);
        EXPECT_EQ(rig.door->GetFirstTimeOpened(), c.flag);
    }
}

// `SetFirstTimeOpened` stores its argument and fires the list even for false, so it cannot be used
// to reset the flag quietly. `SetFirstTimeNoInvoke` is the variant that only stores.
TEST(DoorOpen, SetFirstTimeOpenedFiresWhateverTheValue) {
    DoorRig rig;
    rig.door->SetFirstTimeOpened(false);
    EXPECT_EQ(rig.count("FirstTimeOpened"), 1);
    EXPECT_FALSE(rig.door->first_time_opened);
    rig.door->SetFirstTimeNoInvoke(true);
    EXPECT_EQ(rig.count("FirstTimeOpened"), 1);
    EXPECT_TRUE(rig.door->first_time_opened);
}

TEST(DoorOpen, IntegerDirectionFromAnEventList) {
    DoorRig rig;
    // Event lists pass a number in place of the enum; 1 selects REVERSED, which reaches the flap
    // unchanged.
    rig.door->UEI_TryToOpen(1);
    EXPECT_EQ(rig.flaps[0]->_direction, OPEN_DIRECTION::REVERSED);

    // A second rig, because the first door is already opening and its flaps hold REVERSED.
    DoorRig bad;
    bad.door->UEI_TryToOpen(7);
    // An unknown number is logged and the door still opens, so a typing mistake in scene data
    // costs the direction and not the door.
    EXPECT_EQ(bad.capture.count(nw::LogLevel::Error, "OPEN_DIRECTION 7 does not exist"), 1);
    EXPECT_EQ(bad.flaps[0]->_direction, OPEN_DIRECTION::DIRECT) << "a bad number opens DIRECT";
    EXPECT_EQ(bad.door->GetDoorState(), DOOR_STATE::INACTION_OPEN);
}

TEST(DoorClose, ClosingPoliciesAndTheLock) {
    struct Case {
        const char* why;
        DOOR_CLOSE_TYPE type;
        bool lock_when_open;
        bool toggle;  // SwitchDoorState instead of TryToClose
        DOOR_STATE expected;
    };
    const Case cases[] = {
        {"AUTO_CLOSE closes on request", DOOR_CLOSE_TYPE::AUTO_CLOSE, false, false, DOOR_STATE::INACTION_CLOSE},
        {"MANUAL_CLOSE closes on request", DOOR_CLOSE_TYPE::MANUAL_CLOSE, false, false, DOOR_STATE::INACTION_CLOSE},
        {"DONT_CLOSE refuses TryToClose", DOOR_CLOSE_TYPE::DONT_CLOSE, false, false, DOOR_STATE::OPENED},
        {"DONT_CLOSE closes from the toggle", DOOR_CLOSE_TYPE::DONT_CLOSE, false, true, DOOR_STATE::INACTION_CLOSE},
        {"a locked open door still closes", DOOR_CLOSE_TYPE::AUTO_CLOSE, true, false, DOOR_STATE::INACTION_CLOSE},
        {"a locked open door closes from the toggle", DOOR_CLOSE_TYPE::AUTO_CLOSE, true, true,
         DOOR_STATE::INACTION_CLOSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DoorRig rig;
        rig.door->closing_type = c.type;
        rig.door->TryToOpen(OPEN_DIRECTION::DIRECT);
        rig.engine.run_seconds(5.2);
        ASSERT_EQ(rig.door->GetDoorState(), DOOR_STATE::OPENED);
        // Locked only after the door is fully open, and silently. Locking before `TryToOpen` would
        // end in a denial and leave nothing to close.
        if (c.lock_when_open) rig.door->SetLockedNoInvoke(true);
        if (c.toggle)
            rig.door->SwitchDoorState();
        else
            rig.door->TryToClose();
        EXPECT_EQ(rig.door->GetDoorState(), c.expected);
        if (c.lock_when_open) {
            // Lets the closing movement finish, so that the next request meets a closed, locked
            // door. The events of the open and close are dropped, leaving the denial as the only
            // entry.
            rig.engine.run_seconds(5.2);
            rig.events.clear();
            rig.door->TryToOpen(OPEN_DIRECTION::DIRECT);
            EXPECT_EQ(rig.events, (std::vector<std::string>{"OpenDenial"})) << "closed and locked: denied";
        }
    }
}

TEST(DoorClose, TimedCloseCountsFromTheLastOpenThatWentThrough) {
    struct Case {
        const char* why;
        double close_at;   // a close request by hand; < 0: none
        double reopen_at;  // < 0: never
        std::vector<double> closing_starts;
    };
    // Both the wait and a full movement take 5 s. In the last row the hand close starts at 1 and
    // the new open at 2 starts a new wait that ends at 7; a start at 5 would mean that the first
    // wait was still running.
    const Case cases[] = {
        {"opened at 0: closes at 5", -1, -1, {5}},
        {"opened again at 3 while still opening: no extension", -1, 3, {5}},
        {"opened again at 6 while closing: closes 5 s later", -1, 6, {5, 11}},
        {"closed by hand at 1, opened at 2: the first wait is cancelled", 1, 2, {1, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DoorRig rig;
        rig.door->closing_type = DOOR_CLOSE_TYPE::TIMED_CLOSE;
        std::vector<double> starts;
        // Flap 0 alone stands for the door, since the door drives both flaps in the same call. The
        // clock is read at the start of closing and not at its end.
        rig.flaps[0]->OnClosingStarts.add_listener([&] { starts.push_back(rig.engine.clock().time()); });
        rig.door->TryToOpen(OPEN_DIRECTION::DIRECT);
        // The wait begins with the open request, not when the flaps arrive, so with equal times
        // the door starts to close just as it is fully open.
        EXPECT_TRUE(rig.door->timed_close_in_action);
        if (c.close_at >= 0) {
            rig.run_until(c.close_at);
            rig.door->TryToClose();
            EXPECT_TRUE(rig.door->timed_close_in_action) << "a close request leaves the wait";
        }
        if (c.reopen_at >= 0) {
            rig.run_until(c.reopen_at);
            rig.door->TryToOpen(OPEN_DIRECTION::DIRECT);
        }
        rig.run_until(13);
        // Ends the test on a different count, because the loop below uses the index for both
        // lists.
        ASSERT_EQ(starts.size(), c.closing_starts.size());
        for (size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], c.closing_starts[i], 1e-6);
        EXPECT_FALSE(rig.door->timed_close_in_action);
        // Closing takes 5 s from the last start. Starts at 5 and 7 end at 10 and 12, so the door
        // is CLOSED at 13; a start at 11 would end at 16, so it is still closing.
        EXPECT_EQ(rig.door->GetDoorState(), c.closing_starts.back() + 5 <= 13 ? DOOR_STATE::CLOSED
                                                                            : DOOR_STATE::INACTION_CLOSE);
    }
}

TEST(DoorClose, TimedCloseWaitsInScaledTime) {
    DoorRig rig;
    rig.door->closing_type = DOOR_CLOSE_TYPE::TIMED_CLOSE;
    rig.door->TryToOpen(OPEN_DIRECTION::DIRECT);
    // Stopped right after the request, so none of the 5 s wait has passed when the scale returns
    // to 1. The 10 s of real time are enough for the flaps to open, but add nothing to the timer.
    rig.engine.clock().set_time_scale(0);
    rig.engine.run_seconds(10);
    EXPECT_EQ(rig.door->GetDoorState(), DOOR_STATE::OPENED) << "the flaps move on real time, the timer waits";
    EXPECT_TRUE(rig.door->timed_close_in_action);
    rig.engine.clock().set_time_scale(1);
    // Only now does scaled time advance: 5.1 s is just past the whole wait, so the door has begun
    // to close but has not finished.
    rig.engine.run_seconds(5.1);
    EXPECT_EQ(rig.door->GetDoorState(), DOOR_STATE::INACTION_CLOSE);
}

TEST(DoorStatus, RulesOverTheFlapStates) {
    using S = DOOR_STATE;
    struct Case {
        const char* why;
        std::vector<S> flaps;  // one flap per entry
        bool empty_entry;      // plus an entry the scene left empty
        S before, after;
    };
    // Moving flaps decide first, and one closing flap outweighs an opening one. With all flaps at
    // rest the door follows them if they agree and keeps its old state if they do not.
    const Case cases[] = {
        {"moving both ways counts as closing", {S::INACTION_OPEN, S::INACTION_CLOSE}, false, S::CLOSED,
         S::INACTION_CLOSE},
        {"one opening, one already open", {S::INACTION_OPEN, S::OPENED}, false, S::CLOSED, S::INACTION_OPEN},
        {"all open", {S::OPENED, S::OPENED}, false, S::INACTION_OPEN, S::OPENED},
        {"all closed", {S::CLOSED, S::CLOSED}, false, S::INACTION_CLOSE, S::CLOSED},
        {"resting at different ends keeps OPENED", {S::OPENED, S::CLOSED}, false, S::OPENED, S::OPENED},
        {"resting at different ends keeps INACTION_OPEN", {S::OPENED, S::CLOSED}, false, S::INACTION_OPEN,
         S::INACTION_OPEN},
        {"no flaps: closed", {}, false, S::OPENED, S::CLOSED},
        {"an empty entry is ignored", {S::OPENED}, true, S::INACTION_OPEN, S::OPENED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DoorRig rig;
        // The rig's own two closed flaps must go, or they would be counted in each row.
        rig.door->door_flaps.clear();
        if (c.empty_entry) rig.door->door_flaps.emplace_back();
        for (size_t i = 0; i < c.flaps.size(); ++i) {
            // Created without a door as parent and given its state directly, so it sends no
            // report; the only calculation is the explicit `CheckDoorStatus` below.
            FlapClass* f = rig.scene.create_object("extra")->add_component<FlapClass>();
            f->my_state = c.flaps[i];
            rig.door->door_flaps.push_back(f);
        }
        // `before` differs from `after` except in the two rows for mixed resting flaps, where
        // keeping the old state is the rule under test. A check that did nothing would fail in all
        // the others.
        rig.door->SetDoorState(c.before);
        rig.door->CheckDoorStatus();
        EXPECT_EQ(rig.door->GetDoorState(), c.after);
    }
}

// `SetDoorState` overwrites only the door's stored state. It starts no flap, fires no list, and
// lasts until a flap reports and the state is worked out again from the flaps.
TEST(DoorStatus, SetDoorStateMovesNothingUntilTheNextReport) {
    DoorRig rig;
    rig.door->SetDoorState(DOOR_STATE::OPENED);
    rig.engine.run_seconds(1);
    EXPECT_EQ(rig.door->GetDoorState(), DOOR_STATE::OPENED);
    EXPECT_EQ(rig.flaps[0]->GetFlapStatus(), DOOR_STATE::CLOSED);
    EXPECT_TRUE(rig.events.empty());
    // The flap was closed already, but a hard set still reports. Both flaps are then found closed,
    // which replaces the OPENED set by hand.
    rig.flaps[0]->HardSetClosed();
    EXPECT_EQ(rig.door->GetDoorState(), DOOR_STATE::CLOSED) << "the report recomputes it";
}

// The same mix of one open and one closed flap gives CLOSED at first and OPENED at the end. The
// door's state depends on its history here and cannot be read from the flaps alone.
TEST(DoorHard, OneFlapHardSetLeavesMixedFlapsAtThePreviousState) {
    DoorRig rig;
    rig.flaps[0]->HardSetOpen();
    EXPECT_EQ(rig.flaps[0]->return_result_state_to.get(), rig.door) << "found on the parent";
    EXPECT_EQ(rig.door->GetDoorState(), DOOR_STATE::CLOSED) << "one open, one closed: unchanged";
    rig.flaps[1]->HardSetOpen();
    EXPECT_EQ(rig.door->GetDoorState(), DOOR_STATE::OPENED);
    rig.flaps[0]->HardSetClosed();
    EXPECT_EQ(rig.door->GetDoorState(), DOOR_STATE::OPENED) << "one closed, one open: unchanged";
}

TEST(DoorHard, HardOperationsAndTheirSilentVariants) {
    struct Case {
        const char* why;
        // A pointer to a member function works for all four operations since none takes an
        // argument; the direction comes from the open request made before.
        void (DoorMain::*op)();
        DOOR_STATE expected;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"hard open", &DoorMain::HardOpenDoor, DOOR_STATE::OPENED, {"flap0.OpeningEnds", "flap1.OpeningEnds"}},
        {"hard open, silent", &DoorMain::HardOpenDoorNoInvoke, DOOR_STATE::OPENED, {}},
        {"hard close", &DoorMain::HardCloseDoor, DOOR_STATE::CLOSED, {"flap0.ClosingEnds", "flap1.ClosingEnds"}},
        {"hard close, silent", &DoorMain::HardCloseDoorNoInvoke, DOOR_STATE::CLOSED, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DoorRig rig;
        // Gives the door a waiting timer, so the test can check that a hard operation leaves it
        // running.
        rig.door->closing_type = DOOR_CLOSE_TYPE::TIMED_CLOSE;
        rig.door->TryToOpen(OPEN_DIRECTION::REVERSED);  // both flaps half-way
        // Half of the 5 s movement. Each flap is away from both ends, so the pose checks cannot
        // pass by standing still.
        rig.engine.run_seconds(2.5);
        // Drops the first-time and start events of the open, so that only the entries of the hard
        // operation are compared. The silent variants must then leave the list empty.
        rig.events.clear();
        (rig.door->*c.op)();
        EXPECT_EQ(rig.events, c.events);
        EXPECT_EQ(rig.door->GetDoorState(), c.expected);
        // The second flap is checked because it is reached last: its pose shows that the operation
        // went through the whole list.
        const FlapClass& f = *rig.flaps[1];
        const bool open = c.expected == DOOR_STATE::OPENED;
        EXPECT_EQ(f.transform().local_position(), open ? f.open_position : f.close_position);
        EXPECT_TRUE(nw::approx_equal(f.transform().local_rotation(),
                                     open ? f.open_rotation_quaternion_rev : f.close_rotation_quaternion))
            << "the opened pose of the latest direction";
        EXPECT_TRUE(rig.door->timed_close_in_action) << "a waiting timed close is left alone";
        EXPECT_TRUE(rig.door->first_time_opened);
        const nw::Vec3 placed = f.transform().local_position();
        // Runs to 3.5 s after the open, still short of the timed close at 5 s. Any change of
        // position would therefore come from the old movement and not from the timer.
        rig.engine.run_seconds(1);
        EXPECT_EQ(f.transform().local_position(), placed) << "the movement in progress was stopped";
    }
}

TEST(DoorHard, AnUnsetPlayerStopsAHardOpenAtThatFlap) {
    DoorRig rig;
    for (FlapClass* f : rig.flaps) f->moovement_type = FLAP_MOOVEMENT_TYPE::ANIMATION_CURVESS;
    // The first flap gets a clip but no player, so the unset player is the reference that stops
    // it, not a missing animation.
    rig.flaps[0]->opening_animation = rig.engine.assets().add(
        "leaf_open", nw::AnimationClip::make(1, nw::ClipWrap::Once, {}));
    // Called through a binding because that is where an unset reference is caught and logged with
    // the operation's name. The error leaves the loop over the flaps, so no later flap is tried.
    nw::EventList wiring;  // as scene data would call it
    wiring.add_binding(*rig.door, "HardOpenDoor");
    wiring.invoke();

    // Reported at the binding's boundary, the door; the flap's field lives on another object.
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "Unset reference: scene 'Ward', object 'door'"), 1);
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "(in HardOpenDoor)"), 1);
    // Exactly one error in total: the second flap has the same movement type and would have caused
    // another if the door had gone on to it.
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error), 1);
    EXPECT_TRUE(rig.events.empty()) << "the first flap stopped before its list; the second was not reached";
    EXPECT_EQ(rig.flaps[0]->GetFlapStatus(), DOOR_STATE::CLOSED);
    EXPECT_EQ(rig.flaps[1]->GetFlapStatus(), DOOR_STATE::CLOSED);
    EXPECT_EQ(rig.flaps[0]->return_result_state_to.get(), rig.door) << "the step before stays done";
}

TEST(DoorSceneData, ADoorWiredInAScene) {
    nw::CaptureSink capture;
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Ward");
    nw::type_of<DoorMain>();
    nw::type_of<FlapClass>();
    // The two flap entries use both ways to name a reference: an id with "#FlapClass" for the
    // component, and a plain object id. The second flap gives no rotation, so it only slides.
    const char* text = R"({ "scene": "Ward", "objects": [
        { "id": "lamp" },
        { "id": "door_a", "components": [
            { "type": "DoorMain", "locked": "UNLOCKED", "closing_type": "TIMED_CLOSE", "time_to_timed_close": 2,
              "door_flaps": ["door_a/leaf_l#FlapClass", "door_a/leaf_r"],
              "OnFirstTimeOpened": [ { "target": "lamp", "op": "SetActive", "arg": false } ] } ],
          "children": [
            { "id": "door_a/leaf_l", "components": [ { "type": "FlapClass", "open_position": [-0.5, 0, 0],
                "open_rotation_quaternion": [0, -90, 0], "close_rotation_quaternion": [0, 0, 0],
                "open_position_speed": 1, "open_rotation_speed": 1 } ] },
            { "id": "door_a/leaf_r", "components": [ { "type": "FlapClass", "moovement_type": "START_END_LERP",
                "open_position": [0.5, 0, 0], "open_position_speed": 1 } ] } ] } ] })";
    // Stops the test if loading reports anything, and prints the logged errors, since the lookups
    // below would otherwise fail with no hint of the bad field.
    ASSERT_EQ(nw::load_scene_json(scene, text, "Ward.json", {}), 0)
        << ::testing::PrintToString(capture.texts(nw::LogLevel::Error));
    DoorMain* door = scene.find_by_scene_id("door_a")->get_component<DoorMain>();
    ASSERT_EQ(door->door_flaps.size(), 2u);
    FlapClass* right = scene.find_by_scene_id("door_a/leaf_r")->get_component<FlapClass>();
    EXPECT_EQ(door->door_flaps[1].get(), right) << "a plain object id takes its flap";
    EXPECT_EQ(door->time_to_timed_close, 2.0f);
    EXPECT_FALSE(right->isQuaternionValid(right->open_rotation_quaternion)) << "left out: unset";

    door->TryToOpen(OPEN_DIRECTION::DIRECT);
    // Checked before any frame runs: the first-time list, wired in scene data, has switched the
    // lamp off within the open call.
    EXPECT_FALSE(scene.find_by_scene_id("lamp")->active_self());
    engine.run_seconds(1.1);
    EXPECT_EQ(door->GetDoorState(), DOOR_STATE::OPENED);
    // Now 2.1 s after the request, just past `time_to_timed_close` of 2. The wait counts from the
    // request and not from the moment the flaps arrived, which would give a later close.
    engine.run_seconds(1);
    EXPECT_EQ(door->GetDoorState(), DOOR_STATE::INACTION_CLOSE) << "closing 2 s after the open";
    EXPECT_EQ(capture.count(nw::LogLevel::Error), 0);
}

}  // namespace
