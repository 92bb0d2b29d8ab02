// Key cards: the registry's flags (first entry per card, errors naming the card), their store
// keys per scene and position, the start-up report through one of each entry's two lists, and
// the in-scene card's three pick-up ways in a real trigger volume.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "door_kit/access/card_in_scene_handler.h"
#include "door_kit/access/key_card_class.h"
#include "door_kit/access/level_card_handler.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "support/volume_rig.h"

using namespace nw::game;

namespace {

using Events = std::vector<std::string>;

// Builds an entry with empty report lists; Registry::make() attaches the listeners once the entry
// is in its final place.
KeyCardClass entry(KEY_CARD card, bool picked = false) {
    KeyCardClass c;
    c.Card = card;
    c.picked = picked;
    return c;
}

// A scene "Ward" whose registries record their start-up reports into `events`.
struct Registry {
    nw::CaptureSink capture;
    nw::Engine engine;
    nw::Scene& scene;
    Events events;

    Registry() : scene(engine.reset_scene("Ward")) {
        nw::type_of<KeyCardClass>();
        nw::type_of<LEVEL_CardHandler>();
    }
    // A registry created with `cards`; each entry reports "<position>.picked" or "<position>.not".
    LEVEL_CardHandler* make(std::vector<KeyCardClass> cards, bool auto_load = true) {
        // The flag, the cards and the listeners are all set inside the batch, so they are in place
        // when the component wakes at its end. Waking straight from add_component() would load
        // into an empty list.
        scene.begin_batch();
        auto* r = scene.create_object("cards")->add_component<LEVEL_CardHandler>();
        r->auto_load_on_awake = auto_load;
        r->cards_in_level = std::move(cards);
        // Runs after the move, so the listeners sit on the entries that will do the reporting. The
        // position is captured by value because the loop variable is gone when they fire.
        for (size_t i = 0; i < r->cards_in_level.size(); ++i) {
            const std::string at = std::to_string(i);
            r->cards_in_level[i].OnStartIfPickedUp.add_listener([this, at] { events.push_back(at + ".picked"); });
            r->cards_in_level[i].OnStartIfNotPickedUp.add_listener([this, at] { events.push_back(at + ".not"); });
        }
        scene.end_batch();
        return r;
    }
    nw::SettingsStore& store() { return engine.store(); }
    // Returns what was recorded and leaves the list empty, so each check sees only the events
    // since the previous one.
    Events take() { return std::exchange(events, {}); }
};

TEST(LevelCardHandler, AnswersAndChangesTheFirstEntryOfACard) {
    Registry reg;
    // RED stands at positions 0 and 2 with opposite flags, so each answer shows which of the two
    // entries was reached.
    auto* r = reg.make({entry(KEY_CARD::RED), entry(KEY_CARD::GOLD), entry(KEY_CARD::RED, true)});
    EXPECT_FALSE(r->IsCardPickedUp(KEY_CARD::RED)) << "the second RED entry is not reachable by card";

    r->UE_PickupKeyCardByEnum(9);  // GOLD
    EXPECT_TRUE(r->IsCardPickedUp(KEY_CARD::GOLD));
    EXPECT_TRUE(r->IsCardPicked(1));
    r->SetCardPickupStatus(KEY_CARD::GOLD, false);
    EXPECT_FALSE(r->cards_in_level[1].picked);

    r->UE_PickupCardByIndex(0);
    EXPECT_TRUE(r->IsCardPickedUp(KEY_CARD::RED));
    // Three entries, so 3 is the first position past the end and -1 is before the start.
    r->UE_PickupCardByIndex(3);
    r->UE_PickupCardByIndex(-1);
    EXPECT_EQ(reg.capture.count(nw::LogLevel::Error), 0) << "positions outside the list are ignored quietly";
    r->SetCardPickupStatus(KEY_CARD::RED, false);
    EXPECT_FALSE(r->cards_in_level[0].picked);
    EXPECT_TRUE(r->cards_in_level[2].picked) << "only the first RED entry changes";
    // Asking about a position outside the list answers false and logs an error, unlike picking one
    // up, which is silent.
    EXPECT_FALSE(r->IsCardPicked(7));
    EXPECT_EQ(reg.capture.count(nw::LogLevel::Error, "IsCardPicked(7)"), 1);
}

TEST(LevelCardHandler, ACardTheLevelDoesNotListIsAnErrorNamingIt) {
    struct Case {
        std::function<void(LEVEL_CardHandler&)> call;
        const char* text;
    };
    // Different ways in, one message form: the card appears by its enum name, as 11 does with
    // 'KEY', or as the bare number when no name matches, as with 42.
    const Case cases[] = {
        {[](LEVEL_CardHandler& r) { r.SetCardPickupStatus(KEY_CARD::BLUE, true); },
         "Attempt to set status of 'BLUE' card, but in LevelDoorHandler it's not exist"},
        {[](LEVEL_CardHandler& r) { r.UE_PickupKeyCardByEnum(11); },
         "Attempt to set status of 'KEY' card, but in LevelDoorHandler it's not exist"},
        {[](LEVEL_CardHandler& r) { r.UE_PickupKeyCardByEnum(42); },
         "Attempt to set status of '42' card, but in LevelDoorHandler it's not exist"},
        {[](LEVEL_CardHandler& r) { EXPECT_FALSE(r.IsCardPickedUp(KEY_CARD::NONE)); },
         "Attempt to get status of 'NONE' card, but in LevelDoorHandler it's not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Registry reg;
        // The one listed card is already picked, so a call that fell back to another entry and
        // cleared it would be caught below.
        auto* r = reg.make({entry(KEY_CARD::RED, true)});
        c.call(*r);
        EXPECT_EQ(reg.capture.count(nw::LogLevel::Error, c.text), 1);
        // Together with the line above, this means that the expected error is the whole error
        // output.
        EXPECT_EQ(reg.capture.count(nw::LogLevel::Error), 1);
        EXPECT_TRUE(r->cards_in_level[0].picked);
    }
}

TEST(LevelCardHandler, SavesUnderTheSceneAndPositionKeysAndReloadsThem) {
    Registry reg;
    auto* r = reg.make({entry(KEY_CARD::RED, true), entry(KEY_CARD::BLUE), entry(KEY_CARD::KEY, true)});
    r->SaveCardsStatuses();
    EXPECT_EQ(reg.store().get_int("GOT_CARDS_SAVES"), 1);
    EXPECT_EQ(reg.store().get_int("Ward cardstatus 0"), 1);
    // get_int() also gives 0 for a missing key, so has_key() is needed to show that an unpicked
    // card is really written as 0.
    EXPECT_TRUE(reg.store().has_key("Ward cardstatus 1"));
    EXPECT_EQ(reg.store().get_int("Ward cardstatus 1"), 0);
    EXPECT_EQ(reg.store().get_int("Ward cardstatus 2"), 1);

    // The flags in memory are turned against the stored ones, so the checks after loading pass
    // only if the load wrote them. Entry 2 is still picked in memory while its key is deleted; it
    // must end up not picked, so a missing key overwrites the flag and does not leave it alone.
    r->cards_in_level[0].picked = false;
    r->cards_in_level[1].picked = true;
    reg.store().delete_key("Ward cardstatus 2");
    r->LoadCardsStatuses();
    EXPECT_TRUE(r->cards_in_level[0].picked);
    EXPECT_FALSE(r->cards_in_level[1].picked);
    EXPECT_FALSE(r->cards_in_level[2].picked) << "a missing key reads not picked";
}

TEST(LevelCardHandler, WithoutTheMarkerNothingIsLoadedAndAnEmptyListSavesNothing) {
    Registry reg;
    // A stored flag without GOT_CARDS_SAVES: the marker decides whether the card keys are read at
    // all, so this 1 must not reach the entry.
    reg.store().set_int("Ward cardstatus 0", 1);
    auto* r = reg.make({entry(KEY_CARD::RED)});
    EXPECT_FALSE(r->cards_in_level[0].picked) << "no marker: the scene data stands";

    auto* empty = reg.make({});
    // Saving an empty list does not write the marker, so it cannot make a later load treat the
    // missing keys as saved flags.
    empty->SaveCardsStatuses();
    EXPECT_FALSE(reg.store().has_key("GOT_CARDS_SAVES"));
}

TEST(LevelCardHandler, ReportsEachCardOnceBeforeTheFirstFrameThroughTheListOfItsFlag) {
    struct Case {
        const char* why;
        bool auto_load;
        Events report;
    };
    const Case cases[] = {
        {"loaded at creation: the stored flags", true, {"0.picked", "1.not", "2.picked"}},
        {"not loaded: the scene data's flags", false, {"0.not", "1.picked", "2.not"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Registry reg;
        // The stored flags are the exact opposite of the scene data: the store gives picked, not,
        // picked (key 1 is missing and reads as not picked), and the scene gives not, picked, not.
        // The report therefore shows which source was used.
        reg.store().set_int("GOT_CARDS_SAVES", 1);
        reg.store().set_int("Ward cardstatus 0", 1);
        reg.store().set_int("Ward cardstatus 2", 1);
        auto* r = reg.make({entry(KEY_CARD::RED), entry(KEY_CARD::GREEN, true), entry(KEY_CARD::BLUE)}, c.auto_load);
        // The flags are loaded at creation, but the reports wait for the first frame, which gives
        // other objects time to attach their listeners.
        EXPECT_EQ(reg.take(), Events{}) << "nothing before the first frame";
        reg.engine.run_frame(0.02);
        EXPECT_EQ(reg.take(), c.report);
        r->LoadCardsStatuses();
        reg.engine.run_frame(0.02);
        EXPECT_EQ(reg.take(), Events{}) << "a later load does not report again";
    }
}

TEST(LevelCardHandler, ANewerRegistryReplacesAndDestroysTheOlder) {
    Registry reg;
    auto* first = reg.make({entry(KEY_CARD::RED)});
    // Holds the object and not the component, because the older component is destroyed during the
    // next frame while its object remains.
    nw::SceneObject& first_object = first->object();
    EXPECT_EQ(LEVEL_CardHandler::Instance.get(), first);
    auto* second = reg.make({entry(KEY_CARD::GREEN)});
    // The newer registry takes over as soon as it is created; the older component goes only with
    // the next frame.
    EXPECT_EQ(LEVEL_CardHandler::Instance.get(), second);
    reg.engine.run_frame(0.02);
    EXPECT_EQ(first_object.get_component<LEVEL_CardHandler>(), nullptr) << "the component goes, its object stays";
    EXPECT_EQ(second->object().get_component<LEVEL_CardHandler>(), second);
    // Both registries would push the same text "0.not", so a single entry shows that the older one
    // stayed silent.
    EXPECT_EQ(reg.take(), Events{"0.not"}) << "only the registry in charge reports";
}

// A card with a 2 m trigger volume at the origin; the player (a rig whose child carries the tag
// and the box) and an untagged crate wait 20 m away on kinematic bodies.
struct CardRig {
    nw::CaptureSink capture;
    nw::Engine engine;
    nw::Scene& scene;
    CardInSceneHandler* card = nullptr;
    nw::SceneObject* card_object = nullptr;
    nw::SceneObject* player_rig = nullptr;
    nw::SceneObject* crate = nullptr;
    Events events;

    explicit CardRig(TRIGGER_TYPE how) : scene(engine.reset_scene("Ward")) {
        nw::type_of<RayInteractable>();
        nw::type_of<CardInSceneHandler>();
        // The trigger events come from this service, so it is added before the bodies and
        // colliders are created.
        engine.add_service(std::make_unique<nw::PhysicsWorld>());
        player_rig = nw::test::make_mover(scene, "player_rig", "", false);
        // The tag and the collider are on the child while the parent is what moves, so the card
        // has to judge the object whose collider enters, not the body that carries it.
        nw::SceneObject* player = scene.create_object("player", player_rig);
        player->set_tag("Player");
        player->add_component<nw::BoxCollider>()->set_size({0.5f, 0.5f, 0.5f});
        crate = nw::test::make_mover(scene, "crate", "");

        card_object = scene.create_object("card");
        auto* volume = card_object->add_component<nw::BoxCollider>();
        volume->set_size({2, 2, 2});
        volume->set_is_trigger(true);
        card = card_object->add_component<CardInSceneHandler>();
        card->how_to_pickup = how;
        // All four lists write to one record, so a test checks the order of events as well as
        // which ones fired.
        record(card->OnTriggerEnters, "Enters");
        record(card->OnTriggerExits, "Exits");
        record(card->OnPickup, "Pickup");
        record(card->OnPress, "OnPress");
        // One frame with everybody still outside, before a test moves anything or changes the
        // card.
        step();
    }
    void record(nw::EventList& list, const std::string& name) {
        list.add_listener([this, name] { events.push_back(name); });
    }
    Events take() { return std::exchange(events, {}); }
    void step() { engine.run_frame(0.02); }
    void walk_in(nw::SceneObject* o) { nw::test::walk_in(engine, o); }
    void walk_out(nw::SceneObject* o) { nw::test::walk_out(engine, o); }
    void press() { nw::test::press_use(engine); }
};

TEST(CardInSceneHandler, EachPickupWayFiresOnPickupAndUntaggedObjectsAreIgnored) {
    struct Case {
        TRIGGER_TYPE how;
        Events on_entry;
        Events on_press_inside;
        Events on_aimed_press;
    };
    // PROXIMITY picks up on entry and ignores presses. PROXIMITY_MANUAL reports the entry and
    // waits for a press. RAY_MANUAL ignores the entry and answers a press only while the card is
    // aimed at.
    const Case cases[] = {
        {TRIGGER_TYPE::PROXIMITY, {"Enters", "Pickup"}, {}, {}},
        {TRIGGER_TYPE::PROXIMITY_MANUAL, {"Enters"}, {"Pickup"}, {"Pickup"}},
        {TRIGGER_TYPE::RAY_MANUAL, {}, {}, {"Pickup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nw::enum_name(c.how)));
        CardRig rig(c.how);
        // The crate goes in with a press while it is inside, so neither entering nor pressing may
        // count for an object without the tag.
        rig.walk_in(rig.crate);
        rig.press();
        rig.walk_out(rig.crate);
        EXPECT_EQ(rig.take(), Events{}) << "the untagged crate";

        rig.walk_in(rig.player_rig);
        EXPECT_EQ(rig.take(), c.on_entry);
        rig.press();
        EXPECT_EQ(rig.take(), c.on_press_inside);
        rig.card->CanInteract();  // the player's ray arrives
        rig.press();
        // For PROXIMITY_MANUAL the player is now both inside and aiming, and the press must still
        // give one Pickup, not two.
        EXPECT_EQ(rig.take(), c.on_aimed_press) << "never the base's OnPress";
        rig.card->CantInteract();
        rig.press();
        EXPECT_EQ(rig.take(), c.on_press_inside) << "the ray gone: inside counts, aiming does not";

        rig.walk_out(rig.player_rig);
        // RAY_MANUAL reports this leave although it did not report the entry, so a listener cannot
        // count on the two coming in pairs.
        EXPECT_EQ(rig.take(), Events{"Exits"}) << "every mode reports the leave";
        rig.press();
        EXPECT_EQ(rig.take(), Events{}) << "outside and not aimed at";
        EXPECT_FALSE(rig.card->intrigger);
        EXPECT_EQ(rig.capture.count(nw::LogLevel::Error), 0);
    }
}

TEST(CardInSceneHandler, WithoutTagsEveryProximityEntryWarnsAndTheCardStillAnswersCalls) {
    CardRig rig(TRIGGER_TYPE::PROXIMITY);
    // With no tags listed nobody can match, so an entry gives a warning in place of events.
    rig.card->who_can_pickup_tags.clear();
    rig.walk_in(rig.player_rig);
    rig.walk_out(rig.player_rig);
    rig.walk_in(rig.player_rig);
    EXPECT_EQ(rig.take(), Events{});
    // Two entries and one leave were made, so a count of 2 means that leaving does not warn.
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Warning,
                                "Nobody can pickup this item! Set in 'who_can_pickup_tags' correct tags"),
              2);
    // Direct calls skip the tag check and the pick-up mode: each raises Pickup even with the tag
    // list empty and no ray on the card.
    rig.card->PickupKeyCard();
    rig.card->Interact();
    EXPECT_EQ(rig.take(), (Events{"Pickup", "Pickup"}));
}

TEST(CardInSceneHandler, SwitchedOffWhileThePlayerIsInsideItForgetsThePlayer) {
    CardRig rig(TRIGGER_TYPE::PROXIMITY_MANUAL);
    rig.walk_in(rig.player_rig);
    ASSERT_TRUE(rig.card->intrigger);
    // Switched off with the player inside, the volume cannot report the later leave, so the card
    // has to drop intrigger by itself. If it stayed set, the press at the end would pick the card
    // up from 20 m away.
    rig.card_object->set_active(false);
    rig.step();
    rig.walk_out(rig.player_rig);  // unseen: the volume is off
    rig.card_object->set_active(true);
    rig.step();
    // The result is dropped on purpose: it clears the entry and anything reported while switching,
    // leaving only the press to be judged.
    rig.take();
    rig.press();
    EXPECT_EQ(rig.take(), Events{}) << "a press far away picks nothing up";
}

}  // namespace
