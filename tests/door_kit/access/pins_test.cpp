// The PIN registry (fixed and random PINs, stored entered flags, the start-up report, the PIN
// texts), the in-scene pad's two ways of use, the PIN lights and the PIN note.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "door_kit/access/level_pins_handler.h"
#include "door_kit/access/pin_in_scene_handler.h"
#include "door_kit/access/pin_light.h"
#include "door_kit/access/pin_note.h"
#include "door_kit/doors/common_script.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/light.h"
#include "platform/store/settings_store.h"
#include "platform/ui/text.h"
#include "support/volume_rig.h"

using namespace nw::game;

namespace {

using Events = std::vector<std::string>;

// `random` is left at its default, which is what makes the entry keep the given digits.
PIN_STRUCT fixed_pin(std::string pin, bool entered = false) {
    PIN_STRUCT p;
    p.pin = std::move(pin);
    p.entered = entered;
    return p;
}

// The bounds are narrowed to eight bits, so callers must stay within 0 to 255. `pin` is left for
// the registry to fill in.
PIN_STRUCT random_pin(int min, int max) {
    PIN_STRUCT p;
    p.random = true;
    p.min_random_length = static_cast<std::uint8_t>(min);
    p.max_random_length = static_cast<std::uint8_t>(max);
    return p;
}

// A level in the scene "Ward" whose registry is created from `pins` in one batch, as a loaded
// scene would create it. Each entry's start-up lists write "<index>.entered" or
// "<index>.not_entered" into `events`.
struct PinLevel {
    // The declaration order matters: `scene` is a reference bound to something the engine returns,
    // so the engine has to be built before it.
    nw::CaptureSink capture;
    nw::Engine engine;
    nw::Scene& scene;
    LEVEL_pins_handler* registry = nullptr;
    Events events;

    // No registry is created here. A test can therefore put values into the settings store first
    // and see what a new registry makes of them.
    PinLevel() : scene(engine.reset_scene("Ward")) {
        nw::type_of<CommonScript>();
        nw::type_of<PIN_STRUCT>();
        nw::type_of<LEVEL_pins_handler>();
        nw::type_of<PinInSceneHandler>();
        nw::type_of<PINlightController>();
        nw::type_of<PINNote>();
    }

    // Builds the registry and returns without running a frame, so a test can look at the state
    // after creation and before the start-up report. Calling it again in the same level replaces
    // the previous registry.
    LEVEL_pins_handler* make_registry(std::vector<PIN_STRUCT> pins, bool auto_load = true) {
        scene.begin_batch();
        registry = scene.create_object("pins")->add_component<LEVEL_pins_handler>();
        // The entries must be in place before the batch ends, because that is when stored flags
        // are loaded and random PINs are drawn. The listeners are added afterwards to the entries
        // the registry now owns.
        registry->level_pins = std::move(pins);
        registry->auto_load_on_awake = auto_load;
        for (size_t i = 0; i < registry->level_pins.size(); ++i) {
            // The index is turned into a string that each listener copies, as the loop variable no
            // longer exists when the report fires.
            const std::string n = std::to_string(i);
            registry->level_pins[i].OnStartIfEntered.add_listener([this, n] { events.push_back(n + ".entered"); });
            registry->level_pins[i].OnStartIfNotEntered.add_listener(
                [this, n] { events.push_back(n + ".not_entered"); });
        }
        scene.end_batch();
        return registry;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.run_frame(0.02);
    }
    Events take() { return std::exchange(events, {}); }
};

// An empty string passes, so length has to be checked separately where it matters.
bool all_digits(const std::string& s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Draws 60 PINs for each pair of bounds, beside a fixed PIN that has to come through unchanged,
// leading zero included.
TEST(PinRegistry, RandomPinsHaveTheirBoundedLengthAndOnlyDigitsFixedOnesStay) {
    struct Case {
        int min, max;
        std::set<size_t> lengths;
    };
    const Case cases[] = {
        {4, 4, {4}},     // equal bounds: exactly that length
        {3, 5, {3, 4}},  // the maximum is exclusive
        {4, 6, {4, 5}},
        {1, 2, {1}},
        {5, 3, {5}},  // a maximum below the minimum gives the minimum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        PinLevel level;  // the engine seeds the generator
        std::vector<PIN_STRUCT> pins{fixed_pin("0451")};
        // With this many draws it is practically certain that two evenly drawn lengths both turn
        // up, so the exact comparison of length sets below is stable.
        for (int i = 0; i < 60; ++i) pins.push_back(random_pin(c.min, c.max));
        level.make_registry(pins);
        std::set<size_t> seen;
        std::set<char> first_digits;
        // Starts at 1 to leave out the fixed PIN, whose length and first digit would distort both
        // sets.
        for (size_t i = 1; i < level.registry->level_pins.size(); ++i) {
            const std::string& drawn = level.registry->level_pins[i].pin;
            EXPECT_TRUE(all_digits(drawn)) << drawn;
            seen.insert(drawn.size());
            first_digits.insert(drawn.front());
        }
        EXPECT_EQ(level.registry->level_pins[0].pin, "0451");
        // Comparing whole sets catches errors on both sides: for bounds 3 and 5, a length of 5
        // would be one too many and a missing 4 one too few.
        EXPECT_EQ(seen, c.lengths);
        // More than five of the ten possible first digits must appear, which a constant or nearly
        // constant generator would not manage.
        EXPECT_GT(first_digits.size(), 5u) << "digits are drawn, not fixed";
    }
}

TEST(PinRegistry, TheSameSeedDrawsTheSamePins) {
    PinLevel level;
    // Each call makes a fresh registry and reads its PINs at once, as they are drawn during
    // creation and need no frame.
    auto draw = [&] {
        level.make_registry({random_pin(4, 4), random_pin(6, 6)});
        return level.registry->level_pins[0].pin + "/" + level.registry->level_pins[1].pin;
    };
    // Seeding comes after the level is built, because building the engine seeds the same shared
    // generator and would undo it.
    nw::random().seed(77);
    const std::string first = draw();
    nw::random().seed(77);
    EXPECT_EQ(draw(), first);
    // The two PINs have ten digits together, so an accidental repeat has a chance of about one in
    // ten billion.
    EXPECT_NE(draw(), first) << "without reseeding the next registry draws anew";
}

// Mixes entered and unentered PINs, so that a save which skipped the unentered ones or shifted the
// indices would show.
TEST(PinRegistry, SavingWritesTheMarkerAndEveryFlagUnderTheSceneKeys) {
    PinLevel level;
    level.make_registry({fixed_pin("1", true), fixed_pin("2", false), fixed_pin("3", true)});
    level.registry->SavePINSsStatuses();
    nw::SettingsStore& store = level.engine.store();
    EXPECT_EQ(store.get_int("GOT_PINS_SAVES"), 1);
    EXPECT_EQ(store.get_int("Ward pinstatus 0"), 1);
    // The key's presence is checked apart from its value: the 0 has to be written, not just be
    // what reading a missing key gives.
    EXPECT_TRUE(store.has_key("Ward pinstatus 1"));
    EXPECT_EQ(store.get_int("Ward pinstatus 1"), 0);
    EXPECT_EQ(store.get_int("Ward pinstatus 2"), 1);
    // There are three PINs with keys 0 to 2, so a key 3 would mean the save ran past the list.
    EXPECT_FALSE(store.has_key("Ward pinstatus 3"));
}

TEST(PinRegistry, AnEmptyRegistrySavesNothingNotEvenTheMarker) {
    PinLevel level;
    level.make_registry({});
    level.registry->SavePINSsStatuses();
    EXPECT_FALSE(level.engine.store().has_key("GOT_PINS_SAVES"));
}

// Stored flags replace the scene data only when the marker is exactly 1. The marker values 0 and 2
// show that neither a present key nor a non-zero value is enough.
TEST(PinRegistry, LoadingReadsEachFlagOnlyWhenTheMarkerIsOne) {
    struct Case {
        const char* why;
        int marker;
        std::vector<bool> after;
    };
    // Scene data says entered for all three; stored: 0 -> 1, 1 -> 0, 2 missing.
    const Case cases[] = {
        {"marker 1: stored values, a missing key reads not entered", 1, {true, false, false}},
        {"marker 0: the scene data stays", 0, {true, true, true}},
        {"marker 2: the scene data stays", 2, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PinLevel level;
        // Automatic loading is off, so creation leaves the scene's flags alone and the explicit
        // load below is the only one.
        level.make_registry({fixed_pin("1", true), fixed_pin("2", true), fixed_pin("3", true)}, false);
        nw::SettingsStore& store = level.engine.store();
        store.set_int("GOT_PINS_SAVES", c.marker);
        store.set_int("Ward pinstatus 0", 1);
        store.set_int("Ward pinstatus 1", 0);
        store.set_int("Crypt pinstatus 2", 1);  // another scene's key
        level.registry->LoadPINSsStatuses();
        std::vector<bool> after;
        for (const PIN_STRUCT& p : level.registry->level_pins) after.push_back(p.entered);
        EXPECT_EQ(after, c.after);
    }
}

// Follows one registry from the store to its report. Flags are loaded first, then random PINs are
// drawn for the entries still not entered, and the first frame reports every entry.
TEST(PinRegistry, CreationLoadsTheFlagsThenDrawsOnlyTheUnenteredRandomPinsAndReportsOnce) {
    PinLevel level;
    nw::SettingsStore& store = level.engine.store();
    store.set_int("GOT_PINS_SAVES", 1);
    // Index 1 has no key, so it loads as not entered and its PIN is drawn. Index 2 is set to
    // entered although its entry was built without the flag.
    store.set_int("Ward pinstatus 0", 1);
    store.set_int("Ward pinstatus 2", 1);
    PIN_STRUCT solved_random = random_pin(4, 4);
    solved_random.pin = "77";  // the scene data's list, kept because it is entered
    // The two characters of "77" give a redraw away, since a drawn PIN here would have four.
    // Drawing before loading the flags would lose this PIN.
    level.make_registry({solved_random, random_pin(4, 4), fixed_pin("9")});
    const auto& pins = level.registry->level_pins;
    EXPECT_EQ(pins[0].pin, "77");
    EXPECT_EQ(pins[1].pin.size(), 4u);
    EXPECT_EQ(level.events, Events{}) << "nothing is reported at creation";
    level.step();
    EXPECT_EQ(level.take(), (Events{"0.entered", "1.not_entered", "2.entered"}));
    // Loading the flags again later must not set off a second report.
    level.registry->LoadPINSsStatuses();
    level.step(3);
    EXPECT_EQ(level.take(), Events{}) << "the report runs once";
}

TEST(PinRegistry, WithoutAutoLoadTheStoredFlagsAreIgnoredAtCreation) {
    PinLevel level;
    level.engine.store().set_int("GOT_PINS_SAVES", 1);
    level.engine.store().set_int("Ward pinstatus 0", 1);
    // The stored 1 would make the report say entered, so "0.not_entered" proves that creation did
    // not read it.
    level.make_registry({fixed_pin("12")}, false);
    level.step();
    EXPECT_EQ(level.take(), Events{"0.not_entered"});
}

TEST(PinRegistry, ANewerRegistryReplacesAndDestroysTheOlder) {
    PinLevel level;
    LEVEL_pins_handler* older = level.make_registry({fixed_pin("1")});
    EXPECT_EQ(LEVEL_pins_handler::Instance.get(), older);
    // The object's address is taken while the older component is alive, because `older` itself
    // must not be used once the component is destroyed.
    nw::Object* older_object = &older->object();
    LEVEL_pins_handler* newer = level.make_registry({fixed_pin("2")});
    // The removal is checked only after a frame has run.
    level.step();
    EXPECT_EQ(LEVEL_pins_handler::Instance.get(), newer);
    // Only the component is gone. The object it sat on is still there to be asked for its
    // components.
    EXPECT_EQ(static_cast<nw::SceneObject*>(older_object)->get_component<LEVEL_pins_handler>(), nullptr);
}

// Covers both forms of the call: the plain PIN, and the PIN with one character replaced. Their
// error texts differ slightly, "(index 1)" for the first and "(index: 1)" for the second.
TEST(PinRegistry, PinTextsAndTheirErrorTexts) {
    PinLevel level;
    level.make_registry({fixed_pin("0451"), fixed_pin("")});
    LEVEL_pins_handler& r = *level.registry;
    struct Case {
        std::string got, want;
    };
    // The hidden position is held within the PIN: for "0451", 4 and 99 both become 3 and -3
    // becomes 0. The replacement may have any length, so "[?]" at position 2 gives 04[?]1 and an
    // empty one drops the character.
    const Case cases[] = {
        {r.GetPinByIndex(0), "0451"},
        {r.GetPinByIndex(1), "CANT GET TARGET PIN (index 1)"},
        {r.GetPinByIndex(5), "CANT GET TARGET PIN (index 5)"},
        {r.GetPinByIndex(-1), "CANT GET TARGET PIN (index -1)"},
        {r.GetPinByIndex(1, 0, "*"), "CANT GET TARGET PIN (index: 1)"},
        {r.GetPinByIndex(7, 0, "*"), "CANT GET TARGET PIN (index: 7)"},
        {r.GetPinByIndex(0, 0, "*"), "*451"},
        {r.GetPinByIndex(0, 2, "[?]"), "04[?]1"},
        {r.GetPinByIndex(0, 1, ""), "051"},
        {r.GetPinByIndex(0, 99, "_"), "045_"},
        {r.GetPinByIndex(0, 4, "_"), "045_"},
        {r.GetPinByIndex(0, -3, "_"), "_451"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(level.capture.count(nw::LogLevel::Error), 0) << "error texts are returned, not logged";
}

// Index 2 is the first one past a list of two. It reads as not entered and leaves one error line,
// while the valid reads before it log nothing that matches.
TEST(PinRegistry, IsPinEnteredReadsTheFlagAndReportsAnIndexOutsideTheList) {
    PinLevel level;
    level.make_registry({fixed_pin("1", true), fixed_pin("2", false)}, false);
    EXPECT_TRUE(level.registry->IsPINentered(0));
    EXPECT_FALSE(level.registry->IsPINentered(1));
    EXPECT_FALSE(level.registry->IsPINentered(2));
    EXPECT_EQ(level.capture.count(nw::LogLevel::Error, "IsPINentered(2)"), 1);
}

// A pad on a wall with a 2 m trigger volume, and three kinematic movers 20 m away: the player,
// an enemy and an untagged crate. The pad's lists write their names into `events`.
struct PadRig : PinLevel {
    PinInSceneHandler* pad = nullptr;
    nw::SceneObject* player = nullptr;
    nw::SceneObject* enemy = nullptr;
    nw::SceneObject* crate = nullptr;

    // Builds the physics world first, then the movers and the wall, so that the trigger volume has
    // something to report to. The listeners are attached after the batch and before the first
    // frame.
    explicit PadRig(PAD_INTERACTION_TYPES mode, std::vector<std::string> tags = {"Player"}) {
        engine.add_service(std::make_unique<nw::PhysicsWorld>());
        player = nw::test::make_mover(scene, "player", "Player");
        enemy = nw::test::make_mover(scene, "enemy", "Enemy");
        crate = nw::test::make_mover(scene, "crate", "");
        nw::SceneObject* wall = scene.create_object("keypad");
        auto* volume = wall->add_component<nw::BoxCollider>();
        volume->set_size({2, 2, 2});
        volume->set_is_trigger(true);
        // Mode and tags are set inside the batch, so the pad has them when it starts.
        scene.begin_batch();
        pad = wall->add_component<PinInSceneHandler>();
        pad->how_to_interact = mode;
        pad->who_can_interact_tags = std::move(tags);
        scene.end_batch();
        record(pad->OnTriggerEnters, "Enters");
        record(pad->OnTriggerExits, "Exits");
        record(pad->OnInteract, "Interact");
        record(pad->OnPress, "Press");
        record(pad->CanSee, "CanSee");
        step();
    }
    void record(nw::EventList& list, const std::string& name) {
        list.add_listener([this, name] { events.push_back(name); });
    }
    void walk_in(nw::SceneObject* o) { nw::test::walk_in(engine, o); }
    void walk_out(nw::SceneObject* o) { nw::test::walk_out(engine, o); }
    void press() { nw::test::press_use(engine); }
};

TEST(PinInScenePad, ProximityModeIsUsedFromInsideTheVolumeByAPermittedTag) {
    PadRig rig(PAD_INTERACTION_TYPES::PROXIMITY_MANUAL);
    rig.press();
    EXPECT_EQ(rig.take(), Events{}) << "outside the volume a press does nothing";
    // Both objects stay inside for the rest of the test, so the events that follow must come from
    // the player alone.
    rig.walk_in(rig.crate);
    rig.walk_in(rig.enemy);
    rig.press();
    EXPECT_EQ(rig.take(), Events{}) << "objects without a permitted tag are ignored";
    rig.walk_in(rig.player);
    EXPECT_TRUE(rig.pad->intrigger);
    rig.press();
    rig.press();
    // Two presses give two interactions: using the pad does not use it up.
    EXPECT_EQ(rig.take(), (Events{"Enters", "Interact", "Interact"})) << "never the base's OnPress";
    rig.pad->CanInteract();  // a ray on the pad does not count in this mode
    rig.walk_out(rig.player);
    EXPECT_FALSE(rig.pad->intrigger);
    rig.press();
    // "CanSee" still fires from the ray call, but after the player has left, that ray alone does
    // not let the press through.
    EXPECT_EQ(rig.take(), (Events{"CanSee", "Exits"}));
}

// In this mode the ray decides, and the volume plays no part in whether a press works.
TEST(PinInScenePad, RayModeIsUsedWhileTheRayIsOnItAndIgnoresEntriesButNotLeaves) {
    PadRig rig(PAD_INTERACTION_TYPES::RAY_MANUAL);
    rig.walk_in(rig.player);
    EXPECT_FALSE(rig.pad->intrigger);
    rig.press();
    EXPECT_EQ(rig.take(), Events{}) << "standing inside neither enters nor uses it";
    // Switched on to show that it has no effect here: the second press still interacts and the
    // component is still on its object afterwards.
    rig.pad->destroy_after_interact = true;
    rig.pad->CanInteract();
    rig.press();
    rig.press();
    EXPECT_EQ(rig.take(), (Events{"CanSee", "Interact", "Interact"}));
    EXPECT_NE(rig.pad->object().get_component<PinInSceneHandler>(), nullptr) << "destroy_after_interact unused";
    // Taking the ray off the pad stops presses at once, although the player is still standing
    // inside.
    rig.pad->CantInteract();
    rig.press();
    rig.walk_out(rig.player);
    // The leave is reported although no "Enters" came before it, so listeners must not count on
    // the two arriving in pairs.
    EXPECT_EQ(rig.take(), Events{"Exits"});
}

// Nobody is in the volume and no ray is on the pad. Calling the methods directly skips both
// conditions, and each call fires the list once.
TEST(PinInScenePad, InteractAndInteractWithPadFireInEveryMode) {
    for (PAD_INTERACTION_TYPES mode : {PAD_INTERACTION_TYPES::PROXIMITY_MANUAL, PAD_INTERACTION_TYPES::RAY_MANUAL}) {
        PadRig rig(mode);
        rig.pad->Interact();
        rig.pad->InteractWithPad();
        EXPECT_EQ(rig.take(), (Events{"Interact", "Interact"}));
    }
}

// With no tags, nobody is permitted. The two entries give two warnings, and the player's leave
// adds neither a warning nor an "Exits".
TEST(PinInScenePad, AnEmptyTagListWarnsOnEveryEntryInProximityMode) {
    PadRig rig(PAD_INTERACTION_TYPES::PROXIMITY_MANUAL, {});
    rig.walk_in(rig.player);
    rig.walk_out(rig.player);
    rig.walk_in(rig.enemy);
    rig.press();
    EXPECT_EQ(rig.take(), Events{});
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Warning,
                                "Nobody can pickup this item! Set in 'who_can_interact_tags' correct tags"),
              2);
}

TEST(PinInScenePad, DefaultsAreRayModeForThePlayer) {
    // The pad is built outside any scene, so only its field defaults can be read.
    PinInSceneHandler pad;
    EXPECT_EQ(pad.how_to_interact, PAD_INTERACTION_TYPES::RAY_MANUAL);
    EXPECT_EQ(pad.who_can_interact_tags, std::vector<std::string>{"Player"});
    EXPECT_EQ(pad.interaction_axis, "Fire2");
    // The number is checked too, so reordering the enum fails here and does not silently change
    // the meaning of stored values.
    EXPECT_EQ(static_cast<int>(PAD_INTERACTION_TYPES::PROXIMITY_MANUAL), 0);
}

// Two lights, both switched off and white, and a controller over them.
struct LightRig : PinLevel {
    PINlightController* controller = nullptr;
    std::vector<nw::Light*> lamps;

    // Without with_lights the lamps still exist but the controller's list stays empty, which lets
    // a test check that they are left alone.
    explicit LightRig(bool dont_change = false, bool with_lights = true) {
        for (const char* name : {"lamp_a", "lamp_b"}) {
            auto* light = scene.create_object(name)->add_component<nw::Light>();
            // Starting switched off makes it visible when the controller turns a lamp on.
            light->set_enabled(false);
            lamps.push_back(light);
        }
        scene.begin_batch();
        controller = scene.create_object("keypad_lamp")->add_component<PINlightController>();
        if (with_lights)
            for (nw::Light* l : lamps) controller->lights.emplace_back(l);
        scene.end_batch();
        // Called after creation but before any frame, as it has to take effect ahead of the
        // controller's start-up change.
        if (dont_change) controller->DontChangeOnStart();
    }
    // Checks the lamps themselves and not the controller, so a light missed by the controller
    // fails the test.
    void expect(nw::Color colour, bool on) {
        for (nw::Light* l : lamps) {
            EXPECT_EQ(l->color, colour);
            EXPECT_EQ(l->enabled(), on);
        }
    }
};

TEST(PinLights, TheStartShowsTheDefaultColourAndLightsUp) {
    LightRig rig;
    rig.step();
    rig.expect(nw::Color::black(), true);
}

// Colour and switch are separate: SetStatus takes both, so a lamp can be red and off. SetStatusUE
// takes a plain number, 0 for the default, 1 for wrong and 2 for correct, and turns the lamps on.
TEST(PinLights, WrongAndCorrectColourAndSwitchEveryLight) {
    LightRig rig;
    rig.step();
    rig.controller->SetStatus(LIGHT_STATUS::WRONG, false);
    rig.expect(nw::Color::red(), false);
    rig.controller->SetStatusUE(1);
    rig.expect(nw::Color::red(), true);
    rig.controller->SetStatusUE(2);
    rig.expect(nw::Color::green(), true);
    rig.controller->SetStatusUE(3);  // outside LIGHT_STATUS: nothing changes
    // The `false` would switch the lamps off if the call were accepted. They stay on, so an
    // unknown status is dropped as a whole.
    rig.controller->SetStatus(static_cast<LIGHT_STATUS>(-1), false);
    rig.expect(nw::Color::green(), true);
    rig.controller->SetStatusUE(0);
    rig.expect(nw::Color::black(), true);
}

// Sets green before the first frame and then lets the controller start. The start paints the
// default black over it unless it was told not to.
TEST(PinLights, AStatusSetBeforeTheStartSurvivesOnlyWithDontChangeOnStart) {
    for (bool dont_change : {true, false}) {
        SCOPED_TRACE(dont_change);
        LightRig rig(dont_change);
        rig.controller->SetStatus(LIGHT_STATUS::CORRECT, true);  // the registry's start-up report
        rig.step();
        rig.expect(dont_change ? nw::Color::green() : nw::Color::black(), true);
    }
}

TEST(PinLights, WithoutLightsNothingHappens) {
    LightRig rig(false, false);
    rig.step();
    rig.controller->SetStatus(LIGHT_STATUS::WRONG, true);
    // White and off is how the rig left the lamps, so neither the start nor the status call
    // reached them.
    rig.expect(nw::Color::white(), false);
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error), 0);
}

// A registry, a level master in language 1 and a note over a UI text, all created together.
struct NoteRig : PinLevel {
    nw::Text* text = nullptr;
    PINNote* note = nullptr;

    NoteRig(std::vector<PIN_STRUCT> pins, int pin_id, bool with_master = true) {
        // The registry is created in a batch of its own first, so random PINs are already drawn
        // when the note comes into being.
        make_registry(std::move(pins));
        scene.begin_batch();
        // Language 1 selects the second phrase, "Kod:". A note that ignored the level master would
        // show "Code:" instead.
        if (with_master) scene.create_object("master")->add_component<CommonScript>()->current_language = 1;
        text = scene.create_object("paper")->add_component<nw::Text>();
        // A marker text: if it is still there after the first frame, the note wrote nothing.
        text->set_text("blank");
        note = scene.create_object("note")->add_component<PINNote>();
        note->note_phrase = {"Code:", "Kod:"};
        note->pin_id = pin_id;
        note->note_text_component = text;
        scene.end_batch();
        // The note writes its text during this frame, so a test can read it straight after
        // construction.
        step();
    }
};

// The phrase is followed by a line break, then each visible character with a space after it, then
// " _" for the hidden last one. "12" gives "1 " and " _", and "7" has nothing visible, leaving
// just " _".
TEST(PinNotes, TheNoteShowsThePhraseAndThePinWithItsLastCharacterHidden) {
    struct Case {
        std::string pin;
        std::string text;
    };
    const Case cases[] = {
        {"0451", "Kod:\n0 4 5  _"},
        {"7", "Kod:\n _"},
        {"12", "Kod:\n1  _"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pin);
        // The extra PIN at index 0 makes sure that the note follows pin_id and does not simply
        // take the first entry.
        NoteRig rig({fixed_pin("x"), fixed_pin(c.pin)}, 1);
        EXPECT_EQ(rig.text->text, c.text);
    }
}

// The expected text is built from the PIN found in the registry, so the test holds whatever digits
// are drawn.
TEST(PinNotes, TheNoteShowsTheRandomPinThePadsCheckAndIsWrittenOnce) {
    nw::random().seed(5);
    NoteRig rig({random_pin(4, 4)}, 0);
    const std::string& pin = rig.registry->level_pins[0].pin;
    const std::string want = std::string("Kod:\n") + pin[0] + ' ' + pin[1] + ' ' + pin[2] + "  _";
    EXPECT_EQ(rig.text->text, want);
    // Changing the language after the text was written must leave it as it is: the note does not
    // rewrite itself in later frames.
    CommonScript::Instance->SetCurrentLanguage(0);
    rig.step(2);
    EXPECT_EQ(rig.text->text, want);
}

// Each bad set-up still gives a defined text. An index outside the registry leaves the marker, an
// empty PIN shows only the phrase and the hidden place, and a missing level master falls back to
// the first phrase.
TEST(PinNotes, BadReferencesGiveOneErrorLineAndASafeText) {
    struct Case {
        const char* why;
        std::vector<PIN_STRUCT> pins;
        int pin_id;
        bool master;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"pin_id outside the registry", {fixed_pin("12")}, 3, true, "blank", "pin_id 3"},
        {"an empty PIN", {fixed_pin("")}, 0, true, "Kod:\n _", "PIN 0 is empty"},
        {"no level master: language 0", {fixed_pin("12")}, 0, false, "Code:\n1  _", "no level master"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        NoteRig rig(c.pins, c.pin_id, c.master);
        EXPECT_EQ(rig.text->text, c.text);
        // Exactly one line is expected per case, so a message repeated by a second check or a
        // later step would fail.
        EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, c.error), 1);
    }
}

}  // namespace
