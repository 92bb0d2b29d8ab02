// The simple door worked with T inside its trigger volume, and its key pick-up. Visitors are
// bodies teleported into and out of the volume; one frame is one physics step.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "door_kit/doors/door_controller.h"
#include "door_kit/doors/key_controller.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/clip_player.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/text.h"
#include "support/case_name.h"

using namespace nw::game;

namespace {

using State = DoorController::DoorState;

// The three spots are far enough apart that a visitor touches one thing at a time: the trigger
// volume is 2 wide around z = 3, the key lies 6 along x, and a visitor is a box of 0.5.
constexpr nw::Vec3 zone_at{0, 0, 3};
constexpr nw::Vec3 key_at{6, 0, 0};
constexpr nw::Vec3 away{20, 0, 20};

// Call build() before the other helpers, because add_key() writes through dc and finish_clip()
// reads anim, and both are null until then. The door and key components start in the first frame,
// so a test sets fields and links between build() and its first frame().
class SimpleDoor : public ::testing::Test {
protected:
    // A door with a doorway collider and its clips; its child is the volume with the
    // controller; a prompt object with a Text.
    void build(bool key_needed, bool with_jam_clip = true) {
        nw::type_of<DoorController>();
        nw::type_of<KeyController>();
        // The three clips become assets in either mode; with_jam_clip decides only whether the
        // door's player lists "Door_Jam". A clip lasts 0.2 s, about ten frames, so it is still
        // playing when press_t() returns after two.
        for (const char* name : {"Door_Open", "Door_Close", "Door_Jam"})
            engine.assets().add(name, nw::AnimationClip::make(0.2f, nw::ClipWrap::Once, {}));

        door = scene.create_object("door");
        anim = door->add_component<nw::ClipPlayer>();
        for (const char* name : {"Door_Open", "Door_Close", "Door_Jam"})
            if (with_jam_clip || std::string(name) != "Door_Jam")
                anim->clips.push_back(engine.assets().get<nw::AnimationClip>(name));
        doorway = door->add_component<nw::BoxCollider>();

        prompt = scene.create_object("prompt");
        prompt_text = prompt->add_component<nw::Text>();

        // The volume has to be a child of the door, since the controller takes its clip player and
        // doorway collider from the parent.
        nw::SceneObject* zone = scene.create_object("zone", door);
        zone->transform().set_position(zone_at);
        auto* volume = zone->add_component<nw::BoxCollider>();
        volume->set_size({2, 2, 2});
        volume->set_is_trigger(true);
        dc = zone->add_component<DoorController>();
        dc->keyNeeded = key_needed;
        dc->txtToDisplay = prompt;
    }
    // A key at key_at whose text object starts hidden.
    KeyController* add_key(bool with_door = true) {
        // Add the key before the first frame when the door needs one, or the controller logs an
        // error about the unassigned key object. Without with_door the link runs one way: the door
        // knows its key, but the key's DC stays unset.
        key = scene.create_object("key");
        key->transform().set_position(key_at);
        key->add_component<nw::BoxCollider>();
        key_text_object = scene.create_object("key_text");
        key_text = key_text_object->add_component<nw::Text>();
        key_text_object->set_active(false);
        auto* kc = key->add_component<KeyController>();
        kc->txtToDisplay = key_text;
        if (with_door) kc->DC = dc;
        dc->keyObject = key;
        return kc;
    }
    // Visitors start outside both the volume and the key, so nothing is touched until move() is
    // called. With gravity off, a body stays where it was teleported over many frames.
    nw::SceneObject* visitor(const std::string& name, const std::string& tag) {
        nw::SceneObject* o = scene.create_object(name);
        o->set_tag(tag);
        o->transform().set_position(away);
        o->add_component<nw::BoxCollider>()->set_size({0.5f, 0.5f, 0.5f});
        o->add_component<nw::RigidBody>()->use_gravity = false;
        return o;
    }
    // The frame belongs to the move: entering, leaving and picking up are noticed in the physics
    // step, so a check made straight after the teleport would see the old state.
    void move(nw::SceneObject* o, nw::Vec3 to) {
        o->transform().set_position(to);
        frame();
    }
    void frame() { engine.run_frame(0.02); }
    // T goes down in one frame; one more frame lets the prompt follow the new state.
    void press_t() {
        // Down and up are both set before the frame runs, so one call is one press and no key
        // stays held for the next call.
        engine.input().set_key(nw::Key::T, true);
        engine.input().set_key(nw::Key::T, false);
        frame();
        frame();
    }
    void finish_clip() {
        // The limit of 100 frames is 2 s, ten times the clip length, so a clip that never ends
        // fails the test instead of hanging it.
        for (int i = 0; i < 100 && anim->is_playing(); ++i) frame();
        ASSERT_FALSE(anim->is_playing());
    }
    // A hidden prompt may still hold its last text, so both the active flag and the text have to
    // match.
    bool prompt_shows(const char* text) const { return prompt->active_self() && prompt_text->text == text; }

    // The engine must be declared before scene, which is initialised from it. The pointers below
    // are plain views of objects made in that scene.
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("SimpleDoorTest");
    nw::SceneObject* door = nullptr;
    nw::ClipPlayer* anim = nullptr;
    nw::BoxCollider* doorway = nullptr;
    nw::SceneObject* prompt = nullptr;
    nw::Text* prompt_text = nullptr;
    DoorController* dc = nullptr;
    nw::SceneObject* key = nullptr;
    nw::SceneObject* key_text_object = nullptr;
    nw::Text* key_text = nullptr;
};

TEST_F(SimpleDoor, StartClearsStateTakesTheParentsPartsAndHidesThePrompt) {
    build(true);
    nw::CaptureSink capture;
    // Stale values set before the first frame, which has to overwrite them.
    dc->gotKey = true;
    dc->doorOpened = true;
    dc->doorState = State::Opened;
    frame();
    EXPECT_FALSE(dc->gotKey);
    EXPECT_FALSE(dc->doorOpened);
    EXPECT_EQ(dc->doorState, State::Closed);
    EXPECT_FALSE(prompt->active_self());
    EXPECT_EQ(dc->doorAnim.get(), anim);
    EXPECT_EQ(dc->doorCollider.get(), doorway);
    // A key is needed but none is assigned: said once, and the door still works.
    EXPECT_EQ(capture.count(nw::LogLevel::Error, "assign the key object"), 1);
    nw::SceneObject* player = visitor("player", "Player");
    move(player, zone_at);
    press_t();
    // Jammed also shows that the gotKey set above is really gone; with it the door would have
    // opened.
    EXPECT_EQ(dc->doorState, State::Jammed);
}

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class SimpleDoorJam : public SimpleDoor, public ::testing::WithParamInterface<bool> {};

TEST_P(SimpleDoorJam, JamsWithoutKeyThenOpensOnceTheKeyIsPickedUp) {
    const bool with_jam_clip = GetParam();
    build(true, with_jam_clip);
    add_key();
    nw::CaptureSink capture;
    nw::SceneObject* player = visitor("player", "Player");
    frame();
    move(player, zone_at);
    EXPECT_TRUE(prompt_shows("Press 'T' to Open"));

    press_t();
    EXPECT_EQ(dc->doorState, State::Jammed);
    // The state turns to Jammed with or without the clip; without it nothing plays and the
    // player's current name stays empty.
    EXPECT_EQ(anim->is_playing(), with_jam_clip);
    EXPECT_EQ(anim->playing, with_jam_clip ? "Door_Jam" : "");
    EXPECT_TRUE(prompt_shows("Needs Key"));
    EXPECT_TRUE(doorway->enabled());

    // This one teleport both leaves the volume and touches the key.
    move(player, key_at);
    EXPECT_TRUE(dc->gotKey);
    EXPECT_TRUE(key_text_object->active_self());
    EXPECT_EQ(key_text->text, "Key Acquired");
    EXPECT_FALSE(key->active_self());

    move(player, zone_at);
    EXPECT_TRUE(prompt_shows("Press 'T' to Open"));
    // A press during a clip does not change the state, and the jam clip has run only four frames,
    // 0.08 of its 0.2 s. Without the jam clip this returns at once.
    finish_clip();
    press_t();
    EXPECT_EQ(dc->doorState, State::Opened);
    EXPECT_EQ(anim->playing, "Door_Open");
    EXPECT_TRUE(prompt_shows("Press 'T' to Close"));
    // The doorway is already passable while "Door_Open" still plays.
    EXPECT_FALSE(doorway->enabled());
    // A missing jam clip is simply not played.
    EXPECT_EQ(capture.count(nw::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Door, SimpleDoorJam, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "with_jam_clip" : "without_jam_clip"; });

// Inside the volume a press flips doorOpened, but doorState moves only when no clip is playing.
// Over the three presses the flag goes true, false, true while the state goes Opened, Opened,
// Closed, so read doorState to learn how the door stands.
TEST_F(SimpleDoor, PressWhileAClipPlaysFlipsOnlyDoorOpened) {
    build(false);
    nw::SceneObject* player = visitor("player", "Player");
    frame();
    move(player, zone_at);
    press_t();
    ASSERT_EQ(dc->doorState, State::Opened);
    EXPECT_TRUE(dc->doorOpened);

    press_t();  // "Door_Open" still plays
    EXPECT_EQ(dc->doorState, State::Opened);
    EXPECT_EQ(anim->playing, "Door_Open");
    EXPECT_FALSE(dc->doorOpened);

    finish_clip();
    press_t();
    EXPECT_EQ(dc->doorState, State::Closed);
    EXPECT_EQ(anim->playing, "Door_Close");
    EXPECT_TRUE(dc->doorOpened);
    EXPECT_TRUE(prompt_shows("Press 'T' to Open"));
    EXPECT_TRUE(doorway->enabled());
}

TEST_F(SimpleDoor, LeavingHidesThePromptAtOnceAndTheDoorKeepsItsState) {
    build(false);
    nw::SceneObject* player = visitor("player", "Player");
    frame();
    move(player, zone_at);
    press_t();
    finish_clip();

    move(player, away);
    EXPECT_FALSE(dc->playerInZone);
    EXPECT_FALSE(prompt->active_self());
    EXPECT_EQ(dc->doorState, State::Opened);
    EXPECT_FALSE(doorway->enabled());
    press_t();  // outside the volume T does nothing
    EXPECT_EQ(dc->doorState, State::Opened);
    EXPECT_FALSE(anim->is_playing());
    // The flag would have flipped to false had the press outside been counted at all.
    EXPECT_TRUE(dc->doorOpened);
}

TEST_F(SimpleDoor, AnythingInsideWorksTheDoorUntilTheLastOneLeaves) {
    build(false);
    nw::SceneObject* enemy = visitor("enemy", "Enemy");
    nw::SceneObject* player = visitor("player", "Player");
    frame();
    move(enemy, zone_at);
    EXPECT_TRUE(prompt_shows("Press 'T' to Open"));
    // Half a unit aside puts the two boxes next to each other, from -0.25 to 0.25 and from 0.25 to
    // 0.75 on x, both well inside the volume.
    move(player, zone_at + nw::Vec3{0.5f, 0, 0});
    // The first to enter leaves first, so the exit of one body must not clear the zone while
    // another is still in it.
    move(enemy, away);
    EXPECT_TRUE(dc->playerInZone);
    EXPECT_TRUE(prompt->active_self());
    press_t();
    EXPECT_EQ(dc->doorState, State::Opened);
    move(player, away);
    EXPECT_FALSE(prompt->active_self());
}

// The two refused cases each change one thing from "player": the tag, or the key's link to the
// door.
struct PickupCase {
    const char* name;
    const char* tag;
    bool with_door;
    bool picked;
};
void PrintTo(const PickupCase& c, std::ostream* os) { *os << c.name; }

class KeyPickup : public SimpleDoor, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(KeyPickup, OnlyThePlayerTakesAKeyThatHasADoor) {
    const PickupCase& c = GetParam();
    build(true);
    auto* kc = add_key(c.with_door);
    nw::CaptureSink capture;
    nw::SceneObject* toucher = visitor("toucher", c.tag);
    frame();
    // add_key() leaves the collider solid, so it is the key's own start that turns it into a
    // trigger.
    EXPECT_TRUE(kc->keyCollider->is_trigger());
    move(toucher, key_at);
    EXPECT_EQ(dc->gotKey, c.picked);
    EXPECT_EQ(key->active_self(), !c.picked);
    EXPECT_EQ(key_text_object->active_self(), c.picked);
    EXPECT_EQ(capture.count(nw::LogLevel::Warning, "no door"), c.with_door ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Door, KeyPickup,
                         ::testing::Values(PickupCase{"player", "Player", true, true},
                                           PickupCase{"enemy", "Enemy", true, false},
                                           PickupCase{"no_door", "Player", false, false}),
                         nw::test::CaseName());

}  // namespace
