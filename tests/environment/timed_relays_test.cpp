// Delayed activators and self-destroyers: each waits its time in game time, SetFalseMe hides
// its object again after every re-enable, and the relays switch what they name.

#include <gtest/gtest.h>

#include "environment/event_script.h"
#include "environment/relays.h"
#include "environment/timed_relays.h"
#include "environment/transform_object.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/fpkit/weapon.h"

namespace {

// The engine must be declared before the scene, which is a reference obtained from it.
struct Rig {
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Relays");
    // Advances the engine by s seconds. While it is frozen these seconds do not count towards the
    // relays' delays.
    void seconds(double s) { engine.run_seconds(s); }
};

TEST(SetActiveAfterRelay, ActivatesItsObjectAfterItsTime) {
    Rig rig;
    nw::SceneObject* figure = rig.scene.create_object("figure");
    figure->set_active(false);
    // Set up switched off, as scene data is: the delay starts when it is enabled.
    nw::SceneObject* timer = rig.scene.create_object("timer");
    timer->set_active(false);
    auto* after = timer->add_component<nw::game::SetActiveAfter>();
    // Both fields are filled in while the timer is off, so they are in place when enabling it
    // starts the delay.
    after->obj = figure;
    after->time = 1.5f;
    timer->set_active(true);
    // Of the 1.5 s delay, 1.4 s pass here. The 2 s while frozen add nothing, and the last 0.2 s
    // bring game time to 1.6 s, just past the delay.
    rig.seconds(1.4);
    EXPECT_FALSE(figure->active_self());
    rig.engine.freeze();
    rig.seconds(2);
    EXPECT_FALSE(figure->active_self()) << "game time stands still while frozen";
    rig.engine.thaw();
    rig.seconds(0.2);
    EXPECT_TRUE(figure->active_self());
}

TEST(SetFalseMeRelay, HidesItsObjectAgainAfterEveryReEnable) {
    Rig rig;
    nw::SceneObject* sign = rig.scene.create_object("sign");
    sign->add_component<nw::game::SetFalseMe>();  // the default 2 s
    // Checks on both sides of the 2 s default: still shown at 1.9 s, hidden at 2.1 s.
    rig.seconds(1.9);
    EXPECT_TRUE(sign->active_self());
    rig.seconds(0.2);
    EXPECT_FALSE(sign->active_self()) << "first hide";
    // Two rounds, because a single one would not show that the hide is scheduled anew after a
    // re-enable has already been used. Each round measures its 2 s from its own set_active(true).
    for (int again = 1; again <= 2; ++again) {
        SCOPED_TRACE(again);
        sign->set_active(true);
        rig.seconds(1.9);
        EXPECT_TRUE(sign->active_self());
        rig.seconds(0.2);
        EXPECT_FALSE(sign->active_self()) << "each enable schedules another hide";
    }
}

TEST(SetFalseMeReverseRelay, ActivatesItsOtherObjectAfterItsTime) {
    Rig rig;
    nw::SceneObject* crack = rig.scene.create_object("crack");
    crack->set_active(false);
    auto* reverse = rig.scene.create_object("timer")->add_component<nw::game::SetFalseMeReverse>();
    // Set after the component was added to an active object but before any frame has run, which is
    // early enough. The delay itself is left at its default, which the checks at 1.9 s and 2.1 s
    // bracket.
    reverse->gb = crack;
    rig.seconds(1.9);
    EXPECT_FALSE(crack->active_self());
    rig.seconds(0.2);
    EXPECT_TRUE(crack->active_self());
    EXPECT_TRUE(reverse->object().active_self()) << "its own object stays";
}

TEST(DestroyAfterRelay, DestroysItsObjectAfterItsTime) {
    Rig rig;
    nw::SceneObject* smoke = rig.scene.create_object("smoke");
    smoke->add_component<nw::game::DestroyAfter>()->time = 0.5f;
    rig.seconds(0.4);
    // Looks the object up by name, at 0.4 s and again at 0.6 s around the 0.5 s delay. After the
    // second wait the smoke pointer must not be followed, as its object is gone.
    EXPECT_EQ(rig.scene.find("smoke"), smoke);
    rig.seconds(0.2);
    EXPECT_EQ(rig.scene.find("smoke"), nullptr);
}

TEST(EventScriptRelay, FiresItsListsOnEnableDisableAndDoSomeThing) {
    Rig rig;
    std::vector<std::string> events;
    nw::SceneObject* o = rig.scene.create_object("scripted");
    // The object is off until the listeners are attached, so its first enable is already recorded.
    o->set_active(false);
    auto* script = o->add_component<nw::game::EventScript>();
    script->OnEnableEvent.add_listener([&] { events.push_back("enable"); });
    script->OnDisableEvent.add_listener([&] { events.push_back("disable"); });
    script->OnCustomEvent.add_listener([&] { events.push_back("custom"); });
    o->set_active(true);
    script->DoSomeThing();
    o->set_active(false);
    // Comparing the whole vector checks the order and that each list fired exactly once. No frame
    // ran, so the lists fire within the calls themselves.
    EXPECT_EQ(events, (std::vector<std::string>{"enable", "custom", "disable"}));
}

TEST(OnEventCallRelay, SwitchesTheCrackAndTheCrashSound) {
    Rig rig;
    auto* call = rig.scene.create_object("glass")->add_component<nw::game::OnEventCall>();
    nw::SceneObject* crack = rig.scene.create_object("crack");
    nw::SceneObject* crash = rig.scene.create_object("crash");
    crack->set_active(false);
    crash->set_active(false);
    call->crack = crack;
    call->crashSound = crash;
    call->OnCrack();
    EXPECT_TRUE(crack->active_self());
    call->NoCrack();
    EXPECT_FALSE(crack->active_self());
    // The crash object is still off after both crack calls, so CamShake alone accounts for the
    // change below.
    EXPECT_FALSE(crash->active_self());
    call->CamShake();
    EXPECT_TRUE(crash->active_self());
}

TEST(ActiveMyWeaponRelay, HandsTheWeaponToThePlayer) {
    Rig rig;
    auto* weapon = rig.scene.create_object("axe")->add_component<nw::Weapon>();
    auto* relay = rig.scene.create_object("pickup")->add_component<nw::game::ActiveMyWeapon>();
    relay->setActive = weapon;
    EXPECT_FALSE(weapon->carried);
    relay->Active();
    EXPECT_TRUE(weapon->carried);
}

TEST(TransformObjectRelay, MovesAndTurnsTogetherOverItsTime) {
    Rig rig;
    nw::SceneObject* lid = rig.scene.create_object("lid");
    nw::SceneObject* goal = rig.scene.create_object("goal");
    // The lid is left where it was created, so the goal differs from it in both position and turn,
    // and each can be followed separately.
    goal->transform().set_position({4, 2, 0});
    goal->transform().set_euler_angles({0, 90, 0});
    auto* mover = rig.scene.create_object("mover")->add_component<nw::game::TransformObject>();
    mover->obj = lid;
    mover->pos = goal;
    mover->time = 2;
    rig.engine.run_frame(1.0 / 60);
    mover->TransformMyObj();
    rig.seconds(1);
    const nw::Vec3 half = lid->transform().position();
    // An even motion would be at x = 2 and 45 degrees after 1 of 2 seconds. The wide bounds also
    // accept an eased one, but neither a jump to the goal nor a late start.
    EXPECT_GT(half.x, 0.5f);
    EXPECT_LT(half.x, 3.5f) << "on its way after half the time";
    EXPECT_GT(lid->transform().euler_angles().y, 10);
    EXPECT_LT(lid->transform().euler_angles().y, 80) << "turning at the same time";
    // Brings the total to 2.1 s, just past the 2 s duration, so the lid must now match the goal
    // within a small tolerance.
    rig.seconds(1.1);
    EXPECT_NEAR(lid->transform().position().x, 4, 1e-4);
    EXPECT_NEAR(lid->transform().position().y, 2, 1e-4);
    EXPECT_NEAR(lid->transform().euler_angles().y, 90, 1e-3);
}

}  // namespace
