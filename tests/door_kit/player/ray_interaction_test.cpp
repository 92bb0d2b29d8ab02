// The interaction ray and its receivers: which messages the looked-at objects get, and when,
// and the press step of RayInteractable.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door_kit/player/player_manual_opener.h"
#include "door_kit/player/ray_interactable.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_world.h"
#include "support/case_name.h"

using namespace nw::game;

namespace {

using Trace = std::vector<std::string>;
// Points an interaction ray from a player's eye at thin walls and compares, in exact order, what
// the objects it meets are told. RayEar writes the messages it receives, with its object's name
// and the looker's id, to this one list, which outlives a single test and is emptied by RayRig's
// constructor. RayInteractable answers the same messages with events of its own, which
// InteractableRig gathers in a separate list. Tests change the view, the mask or the button first
// and then step, because the reaction comes during a frame.
Trace& trace() {
    static Trace t;
    return t;
}

// A receiver taking the looker's id, as a ray-manual door trigger does.
class RayEar : public nw::Component {
    NW_COMPONENT(RayEar)
    void CanInteract(int id) { trace().push_back(object().name() + ".Can(" + std::to_string(id) + ")"); }
    void CantInteract(int id) { trace().push_back(object().name() + ".Cant(" + std::to_string(id) + ")"); }
};
void RayEar::describe(nw::Describe<RayEar>& d) {
    d.op("CanInteract", &RayEar::CanInteract);
    d.op("CantInteract", &RayEar::CantInteract);
}

// A subclass with a per-frame step of its own, which replaces the base's press step.
class OwnStepInteractable : public RayInteractable {
    NW_COMPONENT(OwnStepInteractable)
    int frames = 0;
    void on_frame() override { ++frames; }
};
// Only the base is described here, so when can_interact turns true in the last test it is through
// the receivers inherited from RayInteractable.
void OwnStepInteractable::describe(nw::Describe<OwnStepInteractable>& d) { d.base<RayInteractable>(); }

constexpr int usable_layer = 8;

struct RayRig {
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("RayTest");
    nw::SceneObject* player = scene.create_object("player");
    nw::SceneObject* eye = scene.create_object("eye", player);
    PlayerManualOpener* opener = nullptr;
    std::string id;  // the player's (topmost ancestor's) instance id, as messages carry it

    RayRig() {
        nw::type_of<PlayerManualOpener>();
        nw::type_of<RayInteractable>();
        nw::type_of<RayEar>();
        nw::type_of<OwnStepInteractable>();
        EXPECT_NE(engine.service<nw::PhysicsWorld>(), nullptr);
        trace().clear();
        eye->transform().set_local_position({0, 1.5f, 0});
        opener = eye->add_component<PlayerManualOpener>();
        opener->what_to_hit = static_cast<int>(nw::LayerMask::of(usable_layer));
        // Taken from player and not from eye, although the opener sits on eye.
        id = std::to_string(player->instance_id());
    }
    // A thin wall whose near face is `distance` ahead of the eye (looking along +z) at `x`.
    nw::SceneObject* thing(const std::string& name, float distance, float x = 0, int layer = usable_layer) {
        nw::SceneObject* o = scene.create_object(name);
        o->set_layer(layer);
        // The wall is 0.1 thick, so its centre lies 0.05 behind the near face: distance 1 puts the
        // centre at z = 1.05. The height of 1.5 matches the eye, so a level ray meets it.
        o->transform().set_position({x, 1.5f, distance + 0.05f});
        o->transform().set_local_scale({1, 1, 0.1f});
        // The walls are triggers, so these tests also need the ray to count triggers as hits.
        o->add_component<nw::BoxCollider>()->set_is_trigger(true);
        o->add_component<RayEar>();
        return o;
    }
    // Both values are offsets from the eye, so (-1, 0) looks straight left, past walls that stand
    // ahead.
    void look_at_x(float x, float distance) {
        eye->transform().look_at(eye->transform().position() + nw::Vec3{x, 0, distance});
    }
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) engine.run_frame(0.02);
    }
    std::string can(const std::string& who) const { return who + ".Can(" + id + ")"; }
    std::string cant(const std::string& who) const { return who + ".Cant(" + id + ")"; }
};

TEST(PlayerManualOpener, RestingTenFramesTellsOnceAndLookingAwayOnce) {
    RayRig rig;
    nw::SceneObject* trigger = rig.thing("trigger", 1);
    rig.step(10);
    // Comparing the whole list, not just looking for an entry, rules out a repeat on any of the
    // ten frames.
    EXPECT_EQ(trace(), (Trace{rig.can("trigger")}));
    EXPECT_EQ(rig.opener->target.get(), trigger);
    EXPECT_EQ(rig.opener->lastobjectname.get(), trigger);
    rig.look_at_x(-1, 0);  // to the left, nothing there
    rig.step(5);
    EXPECT_EQ(trace(), (Trace{rig.can("trigger"), rig.cant("trigger")}));
    EXPECT_FALSE(rig.opener->target);
    EXPECT_FALSE(rig.opener->lastobjectname);
}

TEST(PlayerManualOpener, LookingFromOneThingOntoAnotherSwitchesInOneFrame) {
    RayRig rig;
    rig.thing("a", 1, 0);
    rig.thing("b", 1, 1);
    rig.step();
    // Drops the message a got on the first frame, leaving only those of the switch.
    trace().clear();
    // At z = 1 this ray is at x = 0.95, past a's edge at 0.5 and within b, which spans 0.5 to 1.5.
    rig.look_at_x(1, 1.05f);  // straight onto b's centre
    rig.step();
    EXPECT_EQ(trace(), (Trace{rig.cant("a"), rig.can("b")}));
}

TEST(PlayerManualOpener, ADestroyedTargetGetsNothingAndTheNextThingIsToldAtOnce) {
    RayRig rig;
    nw::SceneObject* front = rig.thing("front", 1);
    // Stands behind front on the same line, so it is told nothing for as long as front takes the
    // ray.
    rig.thing("back", 1.6f);
    nw::CaptureSink capture;
    rig.step();
    rig.scene.destroy(*front);
    rig.step();
    // There is no Cant for front, and back hears its Can within the single step after the
    // destruction.
    EXPECT_EQ(trace(), (Trace{rig.can("front"), rig.can("back")}));
    EXPECT_EQ(rig.opener->target.get()->name(), "back");
    EXPECT_EQ(capture.count(nw::LogLevel::Error, ""), 0);
}

struct ReachCase {
    const char* name;
    float check_distance;
    float at;        // distance of the thing's near face
    int layer;       // the thing's layer
    int mask;        // what_to_hit
    bool told;
};

class RayReach : public ::testing::TestWithParam<ReachCase> {};

TEST_P(RayReach, OnlyThingsWithinTheRayAndOnItsLayersAreTold) {
    const ReachCase& c = GetParam();
    RayRig rig;
    rig.opener->check_distance = c.check_distance;
    rig.opener->what_to_hit = c.mask;
    rig.thing("thing", c.at, 0, c.layer);
    rig.step(5);
    EXPECT_EQ(trace(), c.told ? Trace{rig.can("thing")} : Trace{});
}

// Bit 8 alone, 256: the mask that lets through usable_layer and no other layer.
constexpr int usable = 1 << usable_layer;

// The second and third rows differ only in the ray's length: a face at 2.5 is missed by a ray of 2
// and met by one of 3. A mask of 0 has no bit set and -1 has them all, so the last row reaches
// layer 3, which the usable mask leaves out.
INSTANTIATE_TEST_SUITE_P(
    Cases, RayReach,
    ::testing::Values(ReachCase{"within_reach", 2, 1.5f, usable_layer, usable, true},
                      ReachCase{"beyond_reach", 2, 2.5f, usable_layer, usable, false},
                      ReachCase{"longer_ray_reaches", 3, 2.5f, usable_layer, usable, true},
                      ReachCase{"no_layer_hits_nothing", 2, 1, usable_layer, 0, false},
                      ReachCase{"other_layer_is_not_tested", 2, 1, 3, usable, false},
                      ReachCase{"every_layer", 2, 1, 3, -1, true}),
    nw::test::CaseName());

// [SECTION] RayInteractable

struct InteractableRig : RayRig {
    // The RayRig base is complete before these initialisers run, so thing() can use its scene. pad
    // has to come before ray, which is added to it.
    nw::SceneObject* pad = thing("pad", 1);
    RayInteractable* ray = pad->add_component<RayInteractable>();
    Trace events;

    InteractableRig() {
        ray->OnPress.add_listener([this] { events.push_back("OnPress"); });
        ray->CanSee.add_listener([this] { events.push_back("CanSee"); });
        ray->CantSee.add_listener([this] { events.push_back("CantSee"); });
    }
    // Takes two frames, one with the button down and one with it up, so the next call starts from
    // a released button.
    void press() {
        engine.input().set_button("Fire2", true);
        step();
        engine.input().set_button("Fire2", false);
        step();
    }
};

TEST(RayInteractable, TheRayMakesItInteractableAndAPressFiresOnPress) {
    InteractableRig rig;
    // The pad is straight ahead from the start; an empty mask keeps the ray from hitting it during
    // the first press.
    rig.opener->what_to_hit = 0;
    rig.press();  // before the ray is on it: nothing
    EXPECT_EQ(rig.events, Trace{});
    rig.opener->what_to_hit = -1;
    rig.step();
    EXPECT_TRUE(rig.ray->can_interact);
    rig.press();
    rig.step(3);  // holding or not pressing fires nothing more
    rig.look_at_x(-1, 0);
    rig.step();
    EXPECT_FALSE(rig.ray->can_interact);
    rig.press();
    // Three presses give one OnPress, since the first came before the ray was on the pad and the
    // last after it had left.
    EXPECT_EQ(rig.events, (Trace{"CanSee", "OnPress", "CantSee"}));
    // The door-trigger style receiver on the same object heard the same two messages.
    EXPECT_EQ(trace(), (Trace{rig.can("pad"), rig.cant("pad")}));
}

TEST(RayInteractable, DestroyAfterInteractUsesItUpOnThePressOnly) {
    InteractableRig rig;
    rig.ray->destroy_after_interact = true;
    rig.step(5);  // looked at, never pressed: it stays
    ASSERT_EQ(rig.pad->get_component<RayInteractable>(), rig.ray);
    rig.press();
    // CantSee follows the press although the ray has not moved: using the component up ends the
    // interaction too.
    EXPECT_EQ(rig.events, (Trace{"CanSee", "OnPress", "CantSee"}));
    EXPECT_EQ(rig.pad->get_component<RayInteractable>(), nullptr);
    EXPECT_TRUE(rig.pad->alive());
    rig.press();
    EXPECT_EQ(rig.events, (Trace{"CanSee", "OnPress", "CantSee"}));
    // The object stays the target until the ray leaves; then only the other receiver hears it.
    EXPECT_EQ(rig.opener->target.get(), rig.pad);
    rig.look_at_x(-1, 0);
    rig.step();
    EXPECT_EQ(trace(), (Trace{rig.can("pad"), rig.cant("pad")}));
}

TEST(RayInteractable, DestroyMeEndsTheInteractionAndKeepsTheObject) {
    InteractableRig rig;
    rig.step();
    rig.ray->DestroyMe();
    // Checked before the next step, so it is DestroyMe itself that clears the flag and raises
    // CantSee. The component's removal is looked at only after a frame has run.
    EXPECT_FALSE(rig.ray->can_interact);
    EXPECT_EQ(rig.events, (Trace{"CanSee", "CantSee"}));
    rig.step();
    EXPECT_EQ(rig.pad->get_component<RayInteractable>(), nullptr);
    EXPECT_TRUE(rig.pad->alive());
}

TEST(RayInteractable, ASubclassStepReplacesThePressStepButKeepsTheReceivers) {
    RayRig rig;
    nw::SceneObject* card = rig.thing("card", 1);
    auto* own = card->add_component<OwnStepInteractable>();
    bool pressed = false;
    own->OnPress.add_listener([&] { pressed = true; });
    rig.step();
    EXPECT_TRUE(own->can_interact);  // the ray's message reached the base's receiver
    rig.engine.input().set_button("Fire2", true);
    rig.step();
    EXPECT_FALSE(pressed);
    // One count for each of the two steps: the subclass's on_frame ran both times, and the base's,
    // which would have fired OnPress, did not.
    EXPECT_EQ(own->frames, 2);
}

}  // namespace
