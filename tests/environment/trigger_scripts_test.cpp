// Trigger volumes that fire event lists: tag tests on entry, exits for every collider, the
// counted volume that counts once, the player-only sound triggers, and the climbing edge.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "environment/another_trigger_event.h"
#include "environment/edge_climb_trigger_activate.h"
#include "environment/on_trigger_envent.h"
#include "environment/trigger_sounds.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/clip_player.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "support/volume_rig.h"

namespace {

using nw::test::make_mover;
using nw::test::walk_in;
using nw::test::walk_out;
using Events = std::vector<std::string>;

// A 2 m trigger volume at the origin with one component of type T.
template <class T>
struct VolumeRig {
    // Declared before the engine, so it captures from the engine's construction on and is
    // destroyed after it.
    nw::CaptureSink capture;
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Volumes");
    nw::SceneObject* volume = scene.create_object("volume");
    nw::BoxCollider* box = volume->add_component<nw::BoxCollider>();
    // Null only until the constructor body adds the component, since the collider has to be set up
    // first.
    T* component = nullptr;
    Events events;

    VolumeRig() {
        // The box reaches 1 m from the origin along each axis. Size and trigger flag are set
        // before the component is added, so T never sees a half-prepared collider.
        box->set_size({2, 2, 2});
        box->set_is_trigger(true);
        component = volume->add_component<T>();
    }
    void record(nw::EventList& list, std::string name) {
        // The name is copied into the listener, but the rig is captured by pointer, so a rig must
        // not be copied or moved once something is recorded.
        list.add_listener([this, name] { events.push_back(name); });
    }
    // Runs one frame before anything walks in, so that the component has started with the fields
    // the test gave it.
    void settle() { engine.run_frame(nw::test::volume_frame_dt); }
};

// [SECTION] OnTriggerEnvent

TEST(OnTriggerEnventVolume, EntersForTheTagAndExitsForEveryCollider) {
    VolumeRig<nw::game::OnTriggerEnvent> rig;
    rig.component->otherTag = "Player";
    rig.record(rig.component->OnTriggerEnterEvent, "enter");
    rig.record(rig.component->OnTriggerExitEvent, "exit");
    nw::SceneObject* player = make_mover(rig.scene, "player", "Player");
    nw::SceneObject* crate = make_mover(rig.scene, "crate", "");
    nw::SceneObject* enemy = make_mover(rig.scene, "enemy", "Enemy");
    rig.settle();

    walk_in(rig.engine, crate);
    walk_out(rig.engine, crate);
    EXPECT_EQ(rig.events, (Events{"exit"})) << "an untagged collider enters unseen but its exit fires";
    // The enemy's entry adds nothing, the player's adds "enter", and then each of the two adds an
    // "exit" on leaving, whatever its tag. With the crate's earlier exit that makes four events.
    walk_in(rig.engine, enemy);
    walk_in(rig.engine, player);
    walk_out(rig.engine, enemy);
    walk_out(rig.engine, player);
    EXPECT_EQ(rig.events, (Events{"exit", "enter", "exit", "exit"}));
}

TEST(OnTriggerEnventVolume, SwitchesTheObjectThatLastEnteredWithTheTag) {
    VolumeRig<nw::game::OnTriggerEnvent> rig;
    rig.component->otherTag = "Player";
    nw::SceneObject* player = make_mover(rig.scene, "player", "Player");
    nw::SceneObject* crate = make_mover(rig.scene, "crate", "");
    // Called from event lists, as a scene calls it.
    nw::EventList hide, show;
    // The bool is stored with the binding and passed to SetOtherActive on invoke, so the two lists
    // differ only in that argument.
    ASSERT_TRUE(hide.add_binding(*rig.component, "SetOtherActive", false));
    ASSERT_TRUE(show.add_binding(*rig.component, "SetOtherActive", true));
    rig.settle();
    hide.invoke();
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "otherObj"), 1) << "nothing remembered yet: one error line";

    walk_in(rig.engine, player);
    // The crate enters after the player, so remembering simply the last collider would make the
    // hide below switch off the crate.
    walk_in(rig.engine, crate);
    hide.invoke();
    EXPECT_FALSE(player->active_self());
    EXPECT_TRUE(crate->active_self()) << "untagged objects are not remembered";
    // The player is inactive by now, yet it is still remembered and can be switched on again.
    show.invoke();
    EXPECT_TRUE(player->active_self());
}

TEST(OnTriggerEnventVolume, ACollisionLogsAndFiresForTheTagOnly) {
    VolumeRig<nw::game::OnTriggerEnvent> rig;
    rig.box->set_is_trigger(false);  // a solid floor this time
    rig.component->otherTag = "Crate";
    rig.record(rig.component->OnCollisionEnterEvent, "hit");
    // Two boxes dropped from just above, one tagged.
    for (const char* tag : {"Crate", "Rock"}) {
        nw::SceneObject* o = rig.scene.create_object(tag);
        o->set_tag(tag);
        // The first letter of the tag picks the side: "Crate" lands at x = -0.5 and "Rock" at 0.5.
        // At 0.5 m wide they leave a 0.5 m gap and never touch each other. Their undersides start
        // at 1.15, a short drop above the floor's top at 1.
        o->transform().set_position({tag[0] == 'C' ? -0.5f : 0.5f, 1.4f, 0});
        o->add_component<nw::BoxCollider>()->set_size({0.5f, 0.5f, 0.5f});
        o->add_component<nw::RigidBody>();
    }
    rig.engine.run_seconds(1);
    EXPECT_EQ(rig.events, (Events{"hit"}));
    // The outside line is written for both boxes, the inside line only for the one whose tag
    // matches, along with the event.
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Info, "outside Tag Trigger Enter"), 2);
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Info, "Inside Tag Trigger Enter"), 1);
}

// [SECTION] AnotherTriggerEvent

TEST(AnotherTriggerEventVolume, CountsOnceAndLetsOtherTagsPass) {
    VolumeRig<nw::game::AnotherTriggerEvent> rig;
    // Stored before the first frame, so the reset seen after settle() must come from the
    // component.
    rig.engine.store().set_int("TriggerCounter", 7);  // left over from an earlier level
    rig.component->otherTag = "Player";
    rig.record(rig.component->OnTriggerEnterEvent, "counted");
    nw::SceneObject* player = make_mover(rig.scene, "player", "Player");
    nw::SceneObject* enemy = make_mover(rig.scene, "enemy", "Enemy");
    rig.settle();
    EXPECT_EQ(rig.engine.store().get_int("TriggerCounter"), 0) << "reset when the level starts";

    walk_in(rig.engine, enemy);
    EXPECT_TRUE(rig.events.empty());
    EXPECT_TRUE(rig.box->enabled()) << "another tag passes without effect";

    walk_in(rig.engine, player);
    walk_out(rig.engine, player);
    // The second entry meets a disabled collider, so it neither fires the list nor raises the
    // counter.
    walk_in(rig.engine, player);
    EXPECT_EQ(rig.events, (Events{"counted"}));
    EXPECT_FALSE(rig.box->enabled());
    EXPECT_EQ(rig.engine.store().get_int("TriggerCounter"), 1);
    EXPECT_EQ(rig.component->counter, 1);
}

TEST(AnotherTriggerEventVolume, TwoTaggedCollidersInOneStepCountOnce) {
    VolumeRig<nw::game::AnotherTriggerEvent> rig;
    rig.component->otherTag = "Player";
    nw::SceneObject* a = make_mover(rig.scene, "a", "Player");
    nw::SceneObject* b = make_mover(rig.scene, "b", "Player");
    rig.settle();
    // Both movers are put inside before the same frame runs, so both entries can arrive in one
    // step. Switching off the collider for later steps would not be enough to keep the count at 1.
    a->transform().set_position({0, 0, 0});
    b->transform().set_position({0.2f, 0, 0});
    rig.settle();
    EXPECT_EQ(rig.engine.store().get_int("TriggerCounter"), 1);
}

TEST(AnotherTriggerEventVolume, VolumesAddUpInTheStoredCounter) {
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Three");
    std::vector<nw::game::AnotherTriggerEvent*> volumes;
    for (int i = 0; i < 3; ++i) {
        nw::SceneObject* v = scene.create_object("volume_" + std::to_string(i));
        // The volumes stand at x = 0, 10 and 20, and the player starts at z = -10, off their line,
        // so none counts before the loop.
        v->transform().set_position({static_cast<float>(i * 10), 0, 0});
        auto* box = v->add_component<nw::BoxCollider>();
        box->set_is_trigger(true);
        volumes.push_back(v->add_component<nw::game::AnotherTriggerEvent>());
        volumes.back()->otherTag = "Player";
    }
    nw::SceneObject* player = make_mover(scene, "player", "Player");
    player->transform().set_position({0, 0, -10});
    engine.run_frame(nw::test::volume_frame_dt);
    for (int i = 0; i < 3; ++i) {
        player->transform().set_position({static_cast<float>(i * 10), 0, 0});
        engine.run_frame(nw::test::volume_frame_dt);
        // Each volume keeps the running total from when it was entered, not its own number of
        // entries: 1, 2 and 3 in turn.
        EXPECT_EQ(volumes[static_cast<size_t>(i)]->counter, i + 1);
    }
    EXPECT_EQ(engine.store().get_int("TriggerCounter"), 3);
}

// [SECTION] the player's sound triggers

struct SoundTriggerCase {
    const char* name;
    const char* mover;  // object name of what walks in
    bool with_sound;
    // Whether the trigger answers at all, seen by its collider being switched off. This is
    // separate from with_sound: the player without a sound still uses the trigger up.
    bool reacts;
};

TEST(TriggerAnimSoundVolume, PlaysItsClipAndSoundForThePlayerAlone) {
    const SoundTriggerCase cases[] = {
        {"the player with a sound", "FPSPlayer", true, true},
        {"the player without a sound writes the error instead", "FPSPlayer", false, true},
        {"anything else is ignored", "Visitor", true, false},
    };
    for (const SoundTriggerCase& c : cases) {
        SCOPED_TRACE(c.name);
        VolumeRig<nw::game::TriggerAnimSound> rig;
        auto* clips = rig.volume->add_component<nw::ClipPlayer>();
        // Otherwise the clip could start by itself, and is_playing() would prove nothing about the
        // trigger.
        clips->play_automatically = false;
        clips->clip = rig.engine.assets().add("lid_open", nw::AnimationClip::make(1, nw::ClipWrap::Once, {}));
        if (c.with_sound)
            rig.component->m_Sound = rig.engine.assets().add("creak", nw::AudioClip::tone({.seconds = 1}));
        // Every mover gets the "Player" tag, the visitor too, so it is the object's name that
        // decides and not its tag.
        nw::SceneObject* mover = make_mover(rig.scene, c.mover, "Player");
        rig.settle();
        walk_in(rig.engine, mover);
        EXPECT_EQ(!rig.box->enabled(), c.reacts);
        EXPECT_EQ(clips->is_playing(), c.reacts);
        // The sound is recognised by the object that plays it, whose name contains the clip's
        // name. It must exist only if the trigger reacted and had a sound to play.
        EXPECT_EQ(rig.scene.find("One shot audio (creak)") != nullptr, c.reacts && c.with_sound);
        EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "TriggerAnimSound: Sound not specified for - volume"),
                  c.reacts && !c.with_sound ? 1 : 0);
    }
}

TEST(TriggerSoundVolume, PlaysOnceForThePlayerAndIsQuietWithoutASound) {
    const SoundTriggerCase cases[] = {
        {"the player with a sound", "FPSPlayer", true, true},
        {"the player without a sound", "FPSPlayer", false, true},
        {"anything else", "Visitor", true, false},
    };
    for (const SoundTriggerCase& c : cases) {
        SCOPED_TRACE(c.name);
        VolumeRig<nw::game::TriggerSound> rig;
        if (c.with_sound)
            rig.component->m_Sound = rig.engine.assets().add("drip", nw::AudioClip::tone({.seconds = 1}));
        nw::SceneObject* mover = make_mover(rig.scene, c.mover, "Player");
        rig.settle();
        // In, out and in again: the second entry would start another sound if the first had not
        // switched the collider off.
        walk_in(rig.engine, mover);
        walk_out(rig.engine, mover);
        walk_in(rig.engine, mover);
        EXPECT_EQ(!rig.box->enabled(), c.reacts);
        // Counts the objects, because find() by name could not tell one sound from two.
        int shots = 0;
        for (auto& o : rig.scene.objects())
            if (!o->destroyed() && o->name() == "One shot audio (drip)") ++shots;
        EXPECT_EQ(shots, c.reacts && c.with_sound ? 1 : 0);
        // Holds for the case without a sound as well. TriggerAnimSound writes an error there, this
        // component does not.
        EXPECT_EQ(rig.capture.count(nw::LogLevel::Error), 0);
    }
}

TEST(EdgeClimbTrigger, AnyColliderTurnsOnTheClimbVolume) {
    VolumeRig<nw::game::EdgeClimbTriggerActivate> rig;
    nw::SceneObject* ledge = rig.scene.create_object("ledge");
    // 30 m up, far from where the crate walks, so the climb volume can only be switched on through
    // the component.
    ledge->transform().set_position({0, 30, 0});
    auto* climb = ledge->add_component<nw::BoxCollider>();
    climb->set_is_trigger(true);
    climb->set_enabled(false);
    rig.component->triggerToActivate = climb;
    // The empty tag shows that the component asks for none.
    nw::SceneObject* crate = make_mover(rig.scene, "crate", "");
    rig.settle();
    // After a frame with nobody inside the climb volume is still off, so starting the component
    // does not turn it on.
    EXPECT_FALSE(climb->enabled());
    walk_in(rig.engine, crate);
    EXPECT_TRUE(climb->enabled());
}

}  // namespace
