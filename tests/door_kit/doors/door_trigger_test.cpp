// Door triggers in real trigger volumes: the three kinds, the player and everyone lists for each
// lock status, the entry decision (a locked door denies every tagged entry, a proximity door
// closed under someone standing inside reopens on the next entry), the last tagged leave closing
// an AUTO_CLOSE door, the interaction button, the ray messages and who counts as the player.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "door_kit/doors/common_script.h"
#include "door_kit/doors/door_main.h"
#include "door_kit/doors/door_trigger_class.h"
#include "door_kit/doors/flap_class.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scenes/scene_loader.h"
#include "support/probe.h"
#include "support/volume_rig.h"

using namespace nw::game;

namespace {

using Events = std::vector<std::string>;

// Decides what the level master knows as the player. WithPlayer stores the rig's camera,
// WithoutPlayer makes a master that has no player to store, and None makes no master. The ray
// tests need the last two to show that the player lists stay silent while the everyone lists still
// fire.
enum class Master { WithPlayer, WithoutPlayer, None };

// Filled with designated initializers, which must name the fields in the order declared here:
// `{.type = ..., .lock = ...}` compiles, the reverse does not. A field left out keeps its default,
// so `TriggerRig rig;` is an unlocked proximity door that closes by itself.
struct Setup {
    TRIGGER_TYPE type = TRIGGER_TYPE::PROXIMITY;
    LOCKED_STATUS lock = LOCKED_STATUS::UNLOCKED;
    DOOR_CLOSE_TYPE closing = DOOR_CLOSE_TYPE::AUTO_CLOSE;
    // Read for TIMED_CLOSE. At 5 s the timer does not run out during the two-inside test, so its
    // TIMED_CLOSE row can expect the door to be still open after the last leave.
    float timed_close = 5.0f;
    Master master = Master::WithPlayer;
};

// A door with one leaf that slides up in 0.2 s (and back in 0.2 s) and, on a child of the door,
// a 2 m trigger volume with a DoorTriggerClass that finds the door above it. Three movers with
// kinematic bodies wait 20 m away: the player (a rig whose child "player" carries the tag and the
// collider; the level master's `player` is the rig's camera, so only the common top object ties
// them), an "Enemy" and an untagged crate. Every statement, the door's denial and the leaf's
// starts write their names into `events`.
struct TriggerRig {
    // Members are built in the order declared, so the capture already exists while the engine and
    // the scene are being set up.
    nw::CaptureSink capture;
    nw::Engine engine;
    // A reference into `engine`, bound by reset_scene in the constructor's initializer, so
    // `engine` has to stay declared above it.
    nw::Scene& scene;
    DoorMain* door = nullptr;
    FlapClass* flap = nullptr;
    DoorTriggerClass* trigger = nullptr;
    nw::SceneObject* doorway = nullptr;
    nw::SceneObject* player_rig = nullptr;
    nw::SceneObject* player = nullptr;
    nw::SceneObject* enemy = nullptr;
    nw::SceneObject* crate = nullptr;
    // One sequence shared by the statements, the door and the leaf, so a test can check the order
    // between them and not just that they fired. take() empties it, which makes an assertion cover
    // what happened since the previous take().
    Events events;

    // Builds from the outside in: services, master, movers, door with its leaf, and last the
    // trigger, which needs its door above it when it starts. The listeners are attached before the
    // closing step(), so nothing from the first frame is missed.
    explicit TriggerRig(Setup setup = {}) : scene(engine.reset_scene("Ward")) {
        nw::type_of<CommonScript>();
        nw::type_of<DoorMain>();
        nw::type_of<FlapClass>();
        nw::type_of<StatementEvent>();
        nw::type_of<DoorTriggerClass>();
        engine.add_service(std::make_unique<nw::PhysicsWorld>());

        if (setup.master == Master::WithoutPlayer)  // made before anything carries the tag
            scene.create_object("master")->add_component<CommonScript>();
        // The rig itself gets neither tag nor collider. Both go on its child below, so the object
        // that meets the volume differs from the object whose id the ray messages carry.
        player_rig = nw::test::make_mover(scene, "player_rig", "", false);
        player = scene.create_object("player", player_rig);
        player->set_tag("Player");
        player->add_component<nw::BoxCollider>()->set_size({0.5f, 0.5f, 0.5f});
        nw::SceneObject* camera = scene.create_object("camera", player_rig);
        if (setup.master == Master::WithPlayer) {
            // `player` is filled in before end_batch closes the group, so the master does not
            // finish its set-up with an empty field. The camera is stored and not the tagged
            // child, which means a plain comparison of objects would not recognise the player.
            scene.begin_batch();
            scene.create_object("master")->add_component<CommonScript>()->player = camera;
            scene.end_batch();
        }
        enemy = nw::test::make_mover(scene, "enemy", "Enemy");
        // With an empty tag the crate matches neither "Player" nor "Enemy", the trigger's default
        // reaction tags, so it stands for a body that touches the volume without being recorded.
        crate = nw::test::make_mover(scene, "crate", "");

        nw::SceneObject* d = scene.create_object("door");
        door = d->add_component<DoorMain>();
        door->locked = setup.lock;
        door->closing_type = setup.closing;
        door->time_to_timed_close = setup.timed_close;
        flap = scene.create_object("leaf", d)->add_component<FlapClass>();
        flap->open_position = {0, 3, 0};
        // At 0.02 s a frame the leaf needs ten frames, and its end step comes one frame after
        // arrival. settle() runs 15 frames, which covers both.
        flap->open_position_speed = flap->close_position_speed = 0.2f;
        // The door moves the leaves held in this list. Being a child of the door object is not
        // what this rig relies on.
        door->door_flaps.push_back(flap);
        record(door->OnOpenDenial, "OpenDenial");
        record(flap->OnOpeningStarts, "OpeningStarts");
        record(flap->OnClosingStarts, "ClosingStarts");

        doorway = scene.create_object("doorway", d);
        auto* volume = doorway->add_component<nw::BoxCollider>();
        volume->set_size({2, 2, 2});
        volume->set_is_trigger(true);
        // The kind and the direction are set inside the batch, so the trigger starts up with the
        // case's kind and not with its default.
        scene.begin_batch();
        trigger = doorway->add_component<DoorTriggerClass>();
        trigger->type = setup.type;
        // Differs from the DIRECT that some tests pass to TryToOpen, so a leaf showing REVERSED
        // must have got its direction from the trigger.
        trigger->direction = OPEN_DIRECTION::REVERSED;
        scene.end_batch();
        // Eight statements: enter or exit, by volume or by ray, for an unlocked or a locked door.
        // With two lists in each, sixteen names can appear in `events`. The spelling "Triger" is
        // also the key used in scene data, so renaming a field would break the data that names it.
        record(trigger->OnTrigerEnterUnlocked, "EnterUnlocked");
        record(trigger->OnTrigerExitUnlocked, "ExitUnlocked");
        record(trigger->OnRayEnterUnlocked, "RayEnterUnlocked");
        record(trigger->OnRayExitUnlocked, "RayExitUnlocked");
        record(trigger->OnTrigerEnterLocked, "EnterLocked");
        record(trigger->OnTrigerExitLocked, "ExitLocked");
        record(trigger->OnRayEnterLocked, "RayEnterLocked");
        record(trigger->OnRayExitLocked, "RayExitLocked");
        // Runs one frame with the movers still far away, so start-up work is over before a test
        // makes its first move.
        step();
    }

    // The name is copied into the listener because the parameter ends with this call. The listener
    // also holds `this`, so a rig must stay where it was built and not be copied or moved.
    void record(nw::EventList& list, const std::string& name) {
        list.add_listener([this, name] { events.push_back(name); });
    }
    // Splits one statement into two recorded names: "EnterLocked" becomes "EnterLocked.player" and
    // "EnterLocked.everyone".
    void record(StatementEvent& statement, const std::string& name) {
        record(statement.player_event_list, name + ".player");
        record(statement.everyone_events_list, name + ".everyone");
    }
    // The events since the last call.
    Events take() { return std::exchange(events, {}); }

    // A frame is 0.02 s, so step(50) is one second and the default is a single frame.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.run_frame(0.02);
    }
    void walk_in(nw::SceneObject* o) { nw::test::walk_in(engine, o); }
    void walk_out(nw::SceneObject* o) { nw::test::walk_out(engine, o); }
    // One frame in which "Fire2" went down (and up again: a short tap).
    void press() { nw::test::press_use(engine); }
    // Long enough for the leaf to arrive (0.2 s).
    void settle() { step(15); }
    // The id of the rig's top object, neither the tagged child nor the camera. A ray with this id
    // counts as the player's because the camera stored in the master has the same top object.
    int player_id() { return player_rig->instance_id(); }
    DOOR_STATE state() const { return door->GetDoorState(); }
};

// The expected state is INACTION_OPEN and not OPENED because the walk in ends while the 0.2 s
// slide is still running. The lists come before the door is asked, so a listener on them runs
// ahead of the leaf's start.
TEST(DoorTriggerProximity, AnEntryFiresItsListsThenOpensTheDoor) {
    struct Case {
        const char* why;
        // A pointer to a member, since the table is built before any rig exists. `rig.*c.who`
        // picks the object from the rig made for that case.
        nw::SceneObject* TriggerRig::*who;
        Events events;
        DOOR_STATE state;
        size_t inside;
    };
    const Case cases[] = {
        {"the player: its own list, then anyone's, then the door", &TriggerRig::player,
         {"EnterUnlocked.player", "EnterUnlocked.everyone", "OpeningStarts"}, DOOR_STATE::INACTION_OPEN, 1},
        {"an enemy: anyone's list only, and the door opens as well", &TriggerRig::enemy,
         {"EnterUnlocked.everyone", "OpeningStarts"}, DOOR_STATE::INACTION_OPEN, 1},
        {"an untagged crate is ignored", &TriggerRig::crate, {}, DOOR_STATE::CLOSED, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TriggerRig rig;
        rig.walk_in(rig.*c.who);
        EXPECT_EQ(rig.take(), c.events);
        EXPECT_EQ(rig.state(), c.state);
        EXPECT_EQ(rig.trigger->who_stays.size(), c.inside);
        EXPECT_EQ(rig.trigger->IsBusy(), c.inside > 0);
        // The crate's row skips this check: its leaf has not been started, so there is no
        // direction handed on to compare.
        if (c.inside > 0) {
            EXPECT_EQ(rig.flap->_direction, OPEN_DIRECTION::REVERSED) << "the trigger's direction";
        }
        // The crate leaves too, though it was not recorded on entry. Such a leave must keep the
        // trigger idle and log no error.
        rig.walk_out(rig.*c.who);
        EXPECT_FALSE(rig.trigger->IsBusy());
        EXPECT_EQ(rig.capture.count(nw::LogLevel::Error), 0);
    }
}

// Follows `who_stays` from 2 to 1 to 0. The exit lists fire at both leaves, but the door is asked
// to close when the list becomes empty, and then just for AUTO_CLOSE.
TEST(DoorTriggerProximity, TwoInsideLeavingInTurnOnlyTheLastLeaveClosesAnAutoCloseDoor) {
    struct Case {
        DOOR_CLOSE_TYPE closing;
        Events last_leave;
        DOOR_STATE after;
    };
    const Case cases[] = {
        {DOOR_CLOSE_TYPE::AUTO_CLOSE, {"ExitUnlocked.everyone", "ClosingStarts"}, DOOR_STATE::INACTION_CLOSE},
        {DOOR_CLOSE_TYPE::TIMED_CLOSE, {"ExitUnlocked.everyone"}, DOOR_STATE::OPENED},
        {DOOR_CLOSE_TYPE::MANUAL_CLOSE, {"ExitUnlocked.everyone"}, DOOR_STATE::OPENED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nw::enum_name(c.closing)));
        TriggerRig rig({.closing = c.closing});
        rig.walk_in(rig.player);
        rig.walk_in(rig.enemy);
        rig.settle();
        // Four names for two entries: three from the player, who finds the door closed, and one
        // from the enemy, who finds it already opening. A second "OpeningStarts" would mean the
        // movement had been restarted.
        EXPECT_EQ(rig.take(), (Events{"EnterUnlocked.player", "EnterUnlocked.everyone", "OpeningStarts",
                                      "EnterUnlocked.everyone"}))
            << "the second entry on an opening door asks nothing";
        ASSERT_EQ(rig.state(), DOOR_STATE::OPENED);

        rig.walk_out(rig.player);
        EXPECT_EQ(rig.take(), (Events{"ExitUnlocked.player", "ExitUnlocked.everyone"}));
        EXPECT_EQ(rig.state(), DOOR_STATE::OPENED);
        // The enemy is still recorded, so one leave must not clear the busy flag.
        EXPECT_TRUE(rig.trigger->IsBusy());

        rig.walk_out(rig.enemy);
        EXPECT_EQ(rig.take(), c.last_leave);
        // Read right after the walk out, when the AUTO_CLOSE leaf has begun its 0.2 s slide but
        // not finished it, hence INACTION_CLOSE and not CLOSED.
        EXPECT_EQ(rig.state(), c.after);
        EXPECT_FALSE(rig.trigger->IsBusy());
        EXPECT_TRUE(rig.trigger->who_stays.empty());
    }
}

// The lock status picks the Locked statements, and the denial follows them. Because the door stays
// closed, a tagged entry is asked about and denied whether or not someone is already inside.
TEST(DoorTriggerProximity, ALockedDoorDeniesEveryTaggedEntry) {
    TriggerRig rig({.lock = LOCKED_STATUS::LOCKED});
    rig.walk_in(rig.player);
    EXPECT_EQ(rig.take(), (Events{"EnterLocked.player", "EnterLocked.everyone", "OpenDenial"}));
    rig.walk_in(rig.enemy);
    EXPECT_EQ(rig.take(), (Events{"EnterLocked.everyone", "OpenDenial"})) << "busy already: still asked";
    rig.walk_in(rig.crate);
    EXPECT_EQ(rig.take(), Events{});
    rig.walk_out(rig.player);
    EXPECT_EQ(rig.take(), (Events{"ExitLocked.player", "ExitLocked.everyone"}));
    rig.walk_in(rig.player);
    EXPECT_EQ(rig.take(), (Events{"EnterLocked.player", "EnterLocked.everyone", "OpenDenial"}));
    EXPECT_EQ(rig.state(), DOOR_STATE::CLOSED);
    // Denied requests must not count as a first opening.
    EXPECT_FALSE(rig.door->GetFirstTimeOpened());

    // This call gets past the lock and gives OPENED without a frame or a recorded event. It sets
    // up the one combination an entry cannot produce here: open and locked at once.
    rig.door->HardOpenDoorNoInvoke();  // put open while locked (a restored save, say)
    ASSERT_EQ(rig.state(), DOOR_STATE::OPENED);
    rig.walk_out(rig.enemy);
    // Drops the names from the enemy's leave, so the next check sees the fresh entry alone. An
    // unlocked open door is not asked again on entry, but the lock is decided first, so here the
    // denial comes even though there is nothing to open.
    rig.take();
    rig.walk_in(rig.enemy);
    EXPECT_EQ(rig.take(), (Events{"EnterLocked.everyone", "OpenDenial"})) << "open but locked: still denied";
}

// The player stays in `who_stays` while the timer shuts the door, so the trigger is busy beside a
// closed door. Reopening therefore has to depend on an entry and the door's state, not on the list
// having been empty before.
TEST(DoorTriggerProximity, ADoorTimedShutOnThePlayerReopensOnTheNextTaggedEntryOnly) {
    TriggerRig rig({.closing = DOOR_CLOSE_TYPE::TIMED_CLOSE, .timed_close = 0.3f});
    rig.walk_in(rig.player);
    rig.step(50);  // opens in 0.2 s, starts closing at 0.3 s, shut at 0.5 s; then a further 0.5 s
    EXPECT_EQ(rig.take(), (Events{"EnterUnlocked.player", "EnterUnlocked.everyone", "OpeningStarts", "ClosingStarts"}))
        << "the player standing still does not reopen it";
    EXPECT_EQ(rig.state(), DOOR_STATE::CLOSED);
    EXPECT_TRUE(rig.trigger->IsBusy());

    // The enemy is the second one inside, yet the door opens, because it is closed at the moment
    // of entry. Opening for the first arrival alone would leave both of them shut in.
    rig.walk_in(rig.enemy);
    EXPECT_EQ(rig.take(), (Events{"EnterUnlocked.everyone", "OpeningStarts"}));
    EXPECT_EQ(rig.state(), DOOR_STATE::INACTION_OPEN);
}

// A leave by someone not recorded still reaches the check for an empty list. With nobody recorded
// the check passes and the door closes. With the player recorded the list holds one entry and the
// door stays open.
TEST(DoorTriggerProximity, UnrecordedLeavesOnAnEmptyListStillAskAnAutoCloseDoorToClose) {
    struct Case {
        const char* why;
        bool player_inside;
        DOOR_STATE after;
    };
    const Case cases[] = {
        {"nobody recorded inside: the crate's leave closes the door", false, DOOR_STATE::INACTION_CLOSE},
        {"the player inside: the crate passing through changes nothing", true, DOOR_STATE::OPENED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TriggerRig rig;
        if (c.player_inside) rig.walk_in(rig.player);
        // In the second row the player's entry has already started the opening, so this call meets
        // a moving door. In the first row it is what opens the door.
        rig.door->TryToOpen(OPEN_DIRECTION::DIRECT);  // opened from elsewhere (a wired button, say)
        rig.settle();
        rig.walk_in(rig.crate);
        rig.walk_out(rig.crate);
        EXPECT_EQ(rig.state(), c.after);
        EXPECT_EQ(rig.trigger->IsBusy(), c.player_inside);
    }
}

// However the occupant goes, its record must disappear. One stale entry in `who_stays` would keep
// the trigger busy and an AUTO_CLOSE door open for good.
TEST(DoorTriggerProximity, EveryWayOfGoingLetsAnAutoCloseDoorClose) {
    struct Case {
        const char* why;
        std::function<void(TriggerRig&)> go;
    };
    const Case cases[] = {
        {"walks out", [](TriggerRig& r) { r.walk_out(r.player); }},
        {"destroyed inside: its leave comes with the teardown",
         [](TriggerRig& r) {
             // The whole rig goes, including the child inside the volume, and the step gives the
             // leave a frame to arrive. `player_rig` and `player` must not be used afterwards; the
             // checks below read just the trigger and the door.
             r.scene.destroy(*r.player_rig);
             r.step();
         }},
        {"its tag changed while inside",
         [](TriggerRig& r) {
             // The leave has to be matched with the recorded object and not with its present tag.
             // "Ghost" is no reaction tag, so a test of the tag at this point would leave the
             // record behind.
             r.player->set_tag("Ghost");
             r.walk_out(r.player);
         }},
        {"the doorway switched off and on while inside, then walks out",
         [](TriggerRig& r) {
             r.doorway->set_active(false);
             r.step();
             r.doorway->set_active(true);
             r.step();  // inside again: a fresh entry
             // One record and not two: the stay from before the switch must not remain beside the
             // fresh entry, or the single leave that follows would not empty the list.
             EXPECT_EQ(r.trigger->who_stays.size(), 1u);
             r.walk_out(r.player);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TriggerRig rig;
        rig.walk_in(rig.player);
        rig.settle();
        ASSERT_EQ(rig.state(), DOOR_STATE::OPENED);
        c.go(rig);
        EXPECT_TRUE(rig.trigger->who_stays.empty());
        EXPECT_FALSE(rig.trigger->IsBusy());
        EXPECT_EQ(rig.state(), DOOR_STATE::INACTION_CLOSE);
    }
}

// Entries fire the lists and set busy, but the door waits for the button. Being busy is not enough
// to arm it: the enemy alone does not, and the enemy is still inside at the end when the player's
// leave disarms it.
TEST(DoorTriggerManual, ProximityManualTogglesOnThePlayersPressOnly) {
    TriggerRig rig({.type = TRIGGER_TYPE::PROXIMITY_MANUAL});
    rig.walk_in(rig.enemy);
    EXPECT_EQ(rig.take(), Events{"EnterUnlocked.everyone"}) << "the door is not asked on entry";
    EXPECT_TRUE(rig.trigger->IsBusy());
    rig.press();
    EXPECT_EQ(rig.state(), DOOR_STATE::CLOSED) << "an enemy inside alone arms nothing";

    rig.walk_in(rig.player);
    EXPECT_EQ(rig.take(), (Events{"EnterUnlocked.player", "EnterUnlocked.everyone"}));
    EXPECT_EQ(rig.state(), DOOR_STATE::CLOSED);
    rig.press();
    EXPECT_EQ(rig.state(), DOOR_STATE::INACTION_OPEN);
    EXPECT_EQ(rig.flap->_direction, OPEN_DIRECTION::REVERSED);
    // Comes with the leaf still on its way up. The press reads a moving door as one to close, so
    // the player need not wait for OPENED.
    rig.press();
    EXPECT_EQ(rig.state(), DOOR_STATE::INACTION_CLOSE) << "a second press while opening closes";
    rig.settle();

    rig.walk_out(rig.player);
    rig.press();
    EXPECT_EQ(rig.state(), DOOR_STATE::CLOSED) << "the player gone, the press does nothing";
}

// The player stands in the volume from the start, so whatever happens here can come from the ray
// messages and the button alone. The door is AUTO_CLOSE, yet neither leaving the volume nor the
// end of the ray closes it.
TEST(DoorTriggerManual, RayManualWorksBetweenTheRayMessagesAndIgnoresTheVolume) {
    struct Case {
        LOCKED_STATUS lock;
        const char* statements;  // the names' middle part: "Unlocked" or "Locked"
        Events on_press;
        DOOR_STATE after_press;
    };
    const Case cases[] = {
        {LOCKED_STATUS::UNLOCKED, "Unlocked", {"OpeningStarts"}, DOOR_STATE::INACTION_OPEN},
        {LOCKED_STATUS::LOCKED, "Locked", {"OpenDenial"}, DOOR_STATE::CLOSED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements);
        const std::string s = c.statements;
        TriggerRig rig({.type = TRIGGER_TYPE::RAY_MANUAL, .lock = c.lock});
        rig.walk_in(rig.player);
        rig.press();
        EXPECT_EQ(rig.take(), Events{}) << "volume events and a press without the ray do nothing";
        EXPECT_TRUE(rig.trigger->who_stays.empty());
        EXPECT_FALSE(rig.trigger->IsBusy());

        // send_message returns 1 for the one receiver that took the message, which shows the
        // trigger can be reached by the method's name as well as by a direct call.
        EXPECT_EQ(rig.doorway->send_message("CanInteract", rig.player_id()), 1);
        EXPECT_TRUE(rig.trigger->can_interact);
        EXPECT_EQ(rig.take(), (Events{"RayEnter" + s + ".player", "RayEnter" + s + ".everyone"}));
        rig.press();
        EXPECT_EQ(rig.take(), c.on_press);
        EXPECT_EQ(rig.state(), c.after_press);
        rig.settle();
        rig.walk_out(rig.player);
        EXPECT_EQ(rig.take(), Events{}) << "leaving the volume asks no close";

        EXPECT_EQ(rig.doorway->send_message("CantInteract", rig.player_id()), 1);
        EXPECT_FALSE(rig.trigger->can_interact);
        EXPECT_EQ(rig.take(), (Events{"RayExit" + s + ".player", "RayExit" + s + ".everyone"}));
        // OPENED in the unlocked row and CLOSED in the locked one. Comparing with the saved state
        // lets one check serve both.
        const DOOR_STATE before = rig.state();
        rig.press();
        EXPECT_EQ(rig.take(), Events{});
        EXPECT_EQ(rig.state(), before);
    }
}

// The button is watched again each time a manual trigger is armed anew, and not in between.
TEST(DoorTriggerManual, ArmedAgainTheButtonTogglesAgain) {
    struct Case {
        const char* why;
        TRIGGER_TYPE type;
        std::function<void(TriggerRig&)> arm;
        std::function<void(TriggerRig&)> disarm;
    };
    const Case cases[] = {
        {"ray-manual: the ray arrives and leaves", TRIGGER_TYPE::RAY_MANUAL,
         [](TriggerRig& r) { r.trigger->CanInteract(r.player_id()); },
         [](TriggerRig& r) { r.trigger->CantInteract(r.player_id()); }},
        {"proximity-manual: the player walks in and out", TRIGGER_TYPE::PROXIMITY_MANUAL,
         [](TriggerRig& r) { r.walk_in(r.player); }, [](TriggerRig& r) { r.walk_out(r.player); }},
        {"proximity-manual: busy set and cleared by call, the player inside", TRIGGER_TYPE::PROXIMITY_MANUAL,
         [](TriggerRig& r) {
             // Two things arm the trigger here, the entry and the call after it. They must not add
             // up to two watchers of the button, since one press would then toggle twice and leave
             // the door as it was.
             r.walk_in(r.player);
             r.trigger->SetBusyStatus(true);
         },
         [](TriggerRig& r) { r.trigger->SetBusyStatus(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // MANUAL_CLOSE keeps the player's leave from closing the door, so a change of state can
        // come from a press alone.
        TriggerRig rig({.type = c.type, .closing = DOOR_CLOSE_TYPE::MANUAL_CLOSE});
        // The first round opens the door and the second closes it. The second also proves that
        // disarming did not end the watching for good.
        for (DOOR_STATE toggled : {DOOR_STATE::OPENED, DOOR_STATE::CLOSED}) {
            c.arm(rig);
            rig.press();
            rig.settle();
            EXPECT_EQ(rig.state(), toggled);
            c.disarm(rig);
            // A watcher left over from the round would toggle the door on this press, and settle()
            // gives the leaf time to show it.
            rig.press();
            rig.settle();
            EXPECT_EQ(rig.state(), toggled) << "disarmed, the press does nothing";
        }
    }
}

// The player list needs a level master that has a player, and a ray owner under the same top
// object. If one of these is missing, the ray is treated as anyone's.
TEST(DoorTriggerManual, RayMessagesFireThePlayerListOnlyForThePlayersRay) {
    struct Case {
        const char* why;
        Master master;
        bool enemy_ray;  // the ray's owner is the enemy rather than the player
        bool player_list;
    };
    const Case cases[] = {
        {"the player's ray", Master::WithPlayer, false, true},
        {"another ray owner", Master::WithPlayer, true, false},
        {"no level master: nobody is the player", Master::None, false, false},
        {"a level master without a player", Master::WithoutPlayer, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TriggerRig rig({.type = TRIGGER_TYPE::RAY_MANUAL, .master = c.master});
        const int id = c.enemy_ray ? rig.enemy->instance_id() : rig.player_id();
        rig.trigger->CanInteract(id);
        rig.trigger->CantInteract(id);
        // Built in firing order, the player's list before everyone's for both messages: four names
        // for the player's ray, two for the other rows.
        Events expected;
        if (c.player_list) expected.push_back("RayEnterUnlocked.player");
        expected.push_back("RayEnterUnlocked.everyone");
        if (c.player_list) expected.push_back("RayExitUnlocked.player");
        expected.push_back("RayExitUnlocked.everyone");
        EXPECT_EQ(rig.take(), expected);
    }
}

// Nobody is in the volume, so the ray message is the one thing that could arm the button. A stored
// `can_interact` would show up at the press that follows.
TEST(DoorTriggerManual, RayMessagesAreIgnoredByTheProximityKinds) {
    for (TRIGGER_TYPE type : {TRIGGER_TYPE::PROXIMITY, TRIGGER_TYPE::PROXIMITY_MANUAL}) {
        SCOPED_TRACE(std::string(nw::enum_name(type)));
        TriggerRig rig({.type = type});
        rig.trigger->CanInteract(rig.player_id());
        rig.press();
        EXPECT_FALSE(rig.trigger->can_interact);
        EXPECT_EQ(rig.take(), Events{});
        EXPECT_EQ(rig.state(), DOOR_STATE::CLOSED);
    }
}

// Nobody walks in, so busy can be true while `who_stays` is empty. The states are read with no
// frame in between, which means the door is asked inside the call.
TEST(DoorTrigger, SetBusyStatusRunsTheVolumeSteps) {
    struct Case {
        const char* why;
        TRIGGER_TYPE type;
        bool open_first;
        bool status;
        bool busy;
        DOOR_STATE after;
    };
    const Case cases[] = {
        {"proximity, busy: opens", TRIGGER_TYPE::PROXIMITY, false, true, true, DOOR_STATE::INACTION_OPEN},
        {"proximity-manual, busy: stored only", TRIGGER_TYPE::PROXIMITY_MANUAL, false, true, true, DOOR_STATE::CLOSED},
        {"ray-manual: ignored", TRIGGER_TYPE::RAY_MANUAL, false, true, false, DOOR_STATE::CLOSED},
        {"not busy: an AUTO_CLOSE door closes", TRIGGER_TYPE::PROXIMITY_MANUAL, true, false, false,
         DOOR_STATE::INACTION_CLOSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TriggerRig rig({.type = c.type});
        // Without an open door the "not busy" row would have nothing to close. The settle brings
        // it to OPENED, so INACTION_CLOSE must come from the call.
        if (c.open_first) {
            rig.door->TryToOpen(OPEN_DIRECTION::DIRECT);
            rig.settle();
        }
        rig.trigger->SetBusyStatus(c.status);
        EXPECT_EQ(rig.trigger->IsBusy(), c.busy);
        EXPECT_EQ(rig.state(), c.after);
    }
}

TEST(DoorTrigger, WithoutADoorOneErrorAndNothingBreaks) {
    TriggerRig rig;
    // Made at the top of the scene, with no door above it to find. The rig's own door is not taken
    // in its place.
    nw::SceneObject* loose = rig.scene.create_object("loose");
    loose->transform().set_position({-20, 0, 0});
    auto* volume = loose->add_component<nw::BoxCollider>();
    volume->set_size({2, 2, 2});
    volume->set_is_trigger(true);
    auto* trigger = loose->add_component<DoorTriggerClass>();
    // Counted straight after the component is added, before a frame has run, so the error belongs
    // to start-up.
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "DoorTriggerClass on 'loose': no DoorMain"), 1);

    rig.player_rig->transform().set_position({-20, 0, 0});
    rig.step();
    EXPECT_TRUE(trigger->IsBusy());
    // The kind is switched while the player is inside, so the press and the busy call below take
    // the manual path without a door. Both must pass quietly, and the leave must still clear the
    // flag.
    trigger->type = TRIGGER_TYPE::PROXIMITY_MANUAL;
    rig.press();
    trigger->SetBusyStatus(true);
    rig.walk_out(rig.player_rig);
    EXPECT_FALSE(trigger->IsBusy());
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error), 1) << "nothing else is reported";
}

TEST(DoorTrigger, SceneDataWiresTheStatementsAndTheDoorAbove) {
    TriggerRig rig;
    // The probe is created from the JSON by its type name alone, so its type is named here before
    // the load.
    nw::type_of<nw::test::Probe>();
    const char* text = R"({ "scene": "Ward", "objects": [
        { "id": "probe", "components": [ { "type": "Probe" } ] },
        { "id": "gate", "position": [0, 0, -20],
          "components": [ { "type": "DoorMain", "locked": "UNLOCKED" } ],
          "children": [ { "id": "gate/way", "components": [
            { "type": "BoxCollider", "is_trigger": true, "size": [2, 2, 2] },
            { "type": "DoorTriggerClass",
              "OnTrigerEnterUnlocked": {
                "player_event_list": [ { "target": "probe#Probe", "op": "Take", "arg": 1 } ],
                "everyone_events_list": [ { "target": "probe#Probe", "op": "Take", "arg": 2 } ] } } ] } ] } ] })";
    // An ASSERT, because the lookups below use the loaded objects without a check for null.
    ASSERT_EQ(nw::load_scene_json(rig.scene, text, "Ward.json", {}), 0);
    auto* gate = rig.scene.find_by_scene_id("gate/way")->get_component<DoorTriggerClass>();
    // The data gives no `my_door`, so the trigger must have found it by looking upwards from
    // "gate/way" to "gate".
    EXPECT_EQ(gate->my_door.get(), rig.scene.find_by_scene_id("gate")->get_component<DoorMain>());
    EXPECT_EQ(gate->reaction_tags, (std::vector<std::string>{"Player", "Enemy"}));
    EXPECT_EQ(gate->interaction_axis, "Fire2");

    rig.step();
    // Clears what start-up may have traced, so the check below sees the entry alone. Take(1)
    // before Take(2) is the player's list running before everyone's.
    nw::test::trace().clear();
    rig.player_rig->transform().set_position({0, 0, -20});
    rig.step();
    EXPECT_EQ(nw::test::trace(), (std::vector<std::string>{"probe.Take(1)", "probe.Take(2)"}));
}

}  // namespace
