// The level master: hand-over between two masters, the player lookup and its error, the
// per-scene language storage, the debug keys and the one-off flat sound.

#include <gtest/gtest.h>

#include <optional>

#include "door_kit/doors/common_script.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene_loader.h"

using namespace nw::game;

namespace {

// The full text of the error for an empty `player`. Tests count it by this text, and the creation
// test also compares it with the total number of errors, so a second, different error would show
// up.
constexpr const char* player_error = "ERROR: In LEVEL_MASTER field 'player' not assigned! Stability is not guaranteed!";

// `scene` is a reference filled from `engine.reset_scene`, so `engine` has to stay declared above
// it: members are initialised in declaration order. It names the first scene only; after a later
// reset, tests go through `engine` or `master`.
struct MasterRig {
    nw::Engine engine;
    nw::Scene& scene;
    MasterRig() : scene(engine.reset_scene("Ward")) { nw::type_of<CommonScript>(); }

    // A master in the current scene whose fields `setup` fills before it is created, as scene
    // data would.
    template <class F>
    CommonScript* master(F setup, const char* name = "master") {
        // Asked from the engine on each call and not taken from `scene`, because some tests reset
        // the scene and then need their next master in the new one.
        nw::Scene& current = engine.scene();
        // The batch holds back the creation work until `end_batch`. Without it the player lookup
        // and the language load could run inside `add_component`, before `setup` has set `player`
        // or `auto_load_on_awake`.
        current.begin_batch();
        CommonScript* m = current.create_object(name)->add_component<CommonScript>();
        setup(*m);
        current.end_batch();
        return m;
    }
    // For tests that need no scene data: the fields keep their defaults, so creation does the
    // player lookup and logs its error unless a tagged object exists.
    CommonScript* master() {
        return master([](CommonScript&) {});
    }
};

TEST(LevelMaster, TheNewestMasterTakesOverAndTheOlderComponentGoes) {
    nw::CaptureSink capture;
    MasterRig rig;
    CommonScript* first = rig.master([](CommonScript&) {}, "first");
    // Taken while the first component still exists. Once the second master is created, `first`
    // points at a destroyed component and must not be dereferenced.
    nw::SceneObject* first_object = &first->object();
    EXPECT_EQ(CommonScript::Instance.get(), first);
    CommonScript* second = rig.master([](CommonScript&) {}, "second");

    EXPECT_EQ(CommonScript::Instance.get(), second);
    EXPECT_EQ(first_object->get_component<CommonScript>(), nullptr) << "the older component is destroyed";
    EXPECT_EQ(rig.scene.find("first"), first_object) << "its object stays";
    // One more frame checks that removing the older component does not clear `Instance`
    // afterwards, now that it belongs to the newer one.
    rig.engine.run_frame(0.1);
    EXPECT_EQ(CommonScript::Instance.get(), second);
}

// No master is created in "Other", so a handle that still held the old component would read as
// present here.
TEST(LevelMaster, InstanceOfAnEndedSceneReadsAbsent) {
    nw::CaptureSink capture;
    MasterRig rig;
    rig.master();
    rig.engine.reset_scene("Other");
    EXPECT_FALSE(CommonScript::Instance);
}

TEST(LevelMaster, PlayerLookupAtCreation) {
    struct Case {
        const char* why;
        bool tagged_object;  // an object tagged "Player" exists
        bool preset;         // scene data already set `player`
        int errors;
        const char* expected_player;  // object name, or nullptr for none
    };
    const Case cases[] = {
        {"found by its tag", true, false, 0, "hero"},
        {"set in scene data: no lookup, no error", false, true, 0, "preset"},
        {"scene data wins over the tag", true, true, 0, "preset"},
        {"nothing to find: the error, player stays empty", false, false, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        nw::CaptureSink capture;
        MasterRig rig;
        // Tagged before the master is made, since the lookup runs during the master's creation and
        // would miss an object tagged later.
        if (c.tagged_object) rig.scene.create_object("hero")->set_tag("Player");
        // Present in each row but without a tag. In the last row the scene therefore holds an
        // object and the lookup must still report that it found no player.
        nw::SceneObject* preset = rig.scene.create_object("preset");
        CommonScript* m = rig.master([&](CommonScript& s) {
            if (c.preset) s.player = preset;
        });
        EXPECT_EQ(capture.count(nw::LogLevel::Error, player_error), c.errors);
        EXPECT_EQ(capture.count(nw::LogLevel::Error), c.errors) << "no other error";
        if (c.expected_player)
            EXPECT_EQ(m->player->name(), c.expected_player);
        else
            EXPECT_FALSE(m->player);
    }
}

TEST(LevelMaster, GetPlayerLaterKeepsTheFieldWhenNothingIsFound) {
    nw::CaptureSink capture;
    MasterRig rig;
    nw::SceneObject* hero = rig.scene.create_object("hero");
    // `hero` has no "Player" tag, and the preset field keeps creation from looking. The single
    // error counted below can thus only come from the explicit `GetPlayer()`.
    CommonScript* m = rig.master([&](CommonScript& s) { s.player = hero; });
    m->GetPlayer();
    EXPECT_EQ(m->player.get(), hero) << "the failed lookup leaves player as it was";
    EXPECT_EQ(capture.count(nw::LogLevel::Error, player_error), 1);

    // The cast gives the null argument the object pointer type, so that this is the call with an
    // argument and not a new lookup by tag.
    m->GetPlayer(static_cast<nw::SceneObject*>(nullptr));
    EXPECT_EQ(m->player.get(), hero) << "a none argument is ignored";
    nw::SceneObject* other = rig.scene.create_object("other");
    m->GetPlayer(other);
    EXPECT_EQ(m->player.get(), other);
}

TEST(LevelMaster, SceneDataSetsTheFieldsAndABadTextSizeKeepsTheDefault) {
    nw::CaptureSink capture;
    MasterRig rig;
    const char* text = R"({ "scene": "Ward", "objects": [
        { "id": "hero", "tag": "Player" },
        { "id": "master", "components": [ { "type": "CommonScript", "player": "hero", "current_language": 1,
            "default_text_size": 300, "top_middle_Min": [0.4, 0.8], "auto_load_on_awake": false } ] } ] })";
    // One field is out of range (300 is above 255), and the loader returns 1. The rest of the
    // component is still applied, as the checks below show; only the bad field falls back to its
    // default of 14.
    EXPECT_EQ(nw::load_scene_json(rig.scene, text, "Ward.json", {}), 1);
    EXPECT_EQ(capture.count(nw::LogLevel::Error, "default_text_size: expected a whole number from 0 to 255"), 1);
    CommonScript* m = CommonScript::Instance.get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->default_text_size, 14);
    EXPECT_EQ(m->current_language, 1);
    EXPECT_EQ(m->top_middle_Min, (nw::Vec2{0.4f, 0.8f}));
    // Left out of the text above, so this is the default and shows that setting `top_middle_Min`
    // does not touch its partner.
    EXPECT_EQ(m->top_middle_Max, (nw::Vec2{0.5f, 0.9f}));
    EXPECT_EQ(m->player->name(), "hero");
}

TEST(LevelMasterLanguage, LoadsAtCreationOnlyBehindTheMarker) {
    struct Case {
        const char* why;
        // `nullopt` leaves the key out of the store, which is a different case from a stored 0.
        std::optional<int> marker;  // "GOT_LANGUAGE_SAVES"
        std::optional<int> saved;   // "Ward currentlanguage "
        bool auto_load;
        int expected;  // the scene data says 3
    };
    const Case cases[] = {
        {"no marker: the scene value stays although the key exists", std::nullopt, 1, true, 3},
        {"marker 1, key missing: language 0", 1, std::nullopt, true, 0},
        {"marker 1 and a saved language", 1, 1, true, 1},
        {"the marker must be exactly 1", 2, 1, true, 3},
        {"auto_load_on_awake off", 1, 1, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        nw::CaptureSink capture;
        MasterRig rig;
        // The store is filled before the master exists because the load happens at creation. The
        // language key is the scene name followed by " currentlanguage ", including the last
        // space.
        if (c.marker) rig.engine.store().set_int("GOT_LANGUAGE_SAVES", *c.marker);
        if (c.saved) rig.engine.store().set_int("Ward currentlanguage ", *c.saved);
        CommonScript* m = rig.master([&](CommonScript& s) {
            // 3 differs from both possible loaded values, so the result tells its source: 3 is
            // scene data, 1 the saved key, and 0 a marker without a key.
            s.current_language = 3;
            s.auto_load_on_awake = c.auto_load;
        });
        EXPECT_EQ(m->GetCurrentLanguage(), c.expected);
    }
}

TEST(LevelMasterLanguage, SavedInOneSceneIsNotReadInAnother) {
    nw::CaptureSink capture;
    MasterRig rig;
    CommonScript* a = rig.master();
    a->SetCurrentLanguage(1);
    a->SaveCurrentLanguage();
    // The store belongs to the engine and keeps its content over scene resets, so this reference
    // is still good after "Crypt" replaces "Ward".
    nw::SettingsStore& store = rig.engine.store();
    EXPECT_EQ(store.get_int("GOT_LANGUAGE_SAVES"), 1);
    EXPECT_EQ(store.get_int("Ward currentlanguage "), 1) << "the key keeps its leading and trailing space";

    rig.engine.reset_scene("Crypt");
    // The marker is shared by all scenes while the language key is per scene. Ward's save set the
    // marker, so Crypt does load, finds no key and replaces the 1 with 0.
    CommonScript* b = rig.master([](CommonScript& s) { s.current_language = 1; });
    EXPECT_EQ(b->GetCurrentLanguage(), 0) << "Crypt has no key of its own";
    // Loading a missing key must not write one.
    EXPECT_FALSE(store.has_key("Crypt currentlanguage "));

    rig.engine.reset_scene("Ward");
    EXPECT_EQ(rig.master()->GetCurrentLanguage(), 1);
}

TEST(LevelMasterLanguage, DebugKeys) {
    struct Case {
        const char* why;
        bool debug;
        bool c_key, g_key;
        int expected;  // starting from 5
    };
    const Case cases[] = {
        {"C sets 1", true, true, false, 1},
        {"G sets 0", true, false, true, 0},
        {"both in one frame end at 0", true, true, true, 0},
        {"without debug the keys do nothing", false, true, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        nw::CaptureSink capture;
        MasterRig rig;
        CommonScript* m = rig.master([&](CommonScript& s) {
            s.debug = c.debug;
            s.current_language = 5;
        });
        // A frame with both keys up comes first, so that they go down in the second frame.
        // Starting at 5 makes a change to 0 or 1 visible; with both keys down the result is 0, so
        // G has the last word.
        rig.engine.run_frame(0.1);
        rig.engine.input().set_key(nw::Key::C, c.c_key);
        rig.engine.input().set_key(nw::Key::G, c.g_key);
        rig.engine.run_frame(0.1);
        EXPECT_EQ(m->current_language, c.expected);
    }
}

struct AudioMasterRig : MasterRig {
    AudioMasterRig() {
        nw::type_of<nw::AudioSource>();
        // Added only when the engine has no audio system yet. The base constructor has already
        // run, so `engine` and `scene` are ready to use here.
        if (!engine.service<nw::AudioSystem>()) engine.add_service(std::make_unique<nw::AudioSystem>());
        // Satisfies the player lookup. Without it each master would log the player error and the
        // check for an empty error list could not hold.
        scene.create_object("hero")->set_tag("Player");
    }
};

TEST(LevelMasterAudio, AFlatOneShotObjectLivesAsLongAsItsClip) {
    nw::CaptureSink capture;
    AudioMasterRig rig;
    nw::AudioClip* scream = rig.engine.assets().add(
        "scream", nw::AudioClip::tone({.wave = nw::Waveform::Sine, .seconds = 3}));
    CommonScript* m = rig.master();
    // Moved off the origin, as otherwise a sound object placed at the master would pass the
    // position check too.
    m->object().transform().set_position({7, 1, 2});

    m->CreateAndPlayAudio(scream);
    nw::SceneObject* audio = rig.scene.find("audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->parent(), nullptr);
    EXPECT_EQ(audio->transform().position(), nw::Vec3::zero()) << "at the world origin, not at the master";
    auto* source = audio->get_component<nw::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->spatial_blend, 0.0f);
    EXPECT_TRUE(source->is_playing());

    // The clip lasts 3 s: at 2.9 s the object must still be there, and at 3.1 s it must be gone.
    rig.engine.run_seconds(2.9);
    EXPECT_NE(rig.scene.find("audio"), nullptr);
    rig.engine.run_seconds(0.2);
    EXPECT_EQ(rig.scene.find("audio"), nullptr);
    EXPECT_EQ(capture.texts(nw::LogLevel::Error), std::vector<std::string>{});
}

TEST(LevelMasterAudio, NoClipIsOneErrorAndNoObject) {
    nw::CaptureSink capture;
    AudioMasterRig rig;
    rig.master()->CreateAndPlayAudio(nullptr);
    EXPECT_EQ(capture.count(nw::LogLevel::Error, "CreateAndPlayAudio needs an audio clip"), 1);
    EXPECT_EQ(rig.scene.find("audio"), nullptr);
}

}  // namespace
