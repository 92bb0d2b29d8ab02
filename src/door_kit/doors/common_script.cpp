/*
 * Sets up the level master on creation: it removes an older one, takes its place behind Instance,
 * searches for a player if none was assigned and, if allowed, loads the saved language. After that
 * it mostly holds shared values for code that reaches it through Instance. A language change stays
 * in memory until SaveCurrentLanguage writes it to the engine's settings store. The store key is
 * built from the active scene, so save and load must run in the same scene to meet.
 */
#include "door_kit/doors/common_script.h"

#include <fmt/format.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/ui/font.h"

namespace nw::game {

namespace {
// One flag for the whole store, not per scene: it tells that some scene has saved a language. With
// a different text here, existing saves would no longer be loaded.
constexpr const char* language_marker_key = "GOT_LANGUAGE_SAVES";
}

void CommonScript::describe(nw::Describe<CommonScript>& d) {
    d.field("player", &CommonScript::player);
    d.field("current_language", &CommonScript::current_language);
    d.field("default_font", &CommonScript::default_font);
    d.field("default_text_size", &CommonScript::default_text_size);
    d.field("debug", &CommonScript::debug);
    d.field("auto_load_on_awake", &CommonScript::auto_load_on_awake);
    d.field("top_middle_Min", &CommonScript::top_middle_Min);
    d.field("top_middle_Max", &CommonScript::top_middle_Max);
    d.field("center_Min", &CommonScript::center_Min);
    d.field("center_Max", &CommonScript::center_Max);
    d.field("low_middle_Min", &CommonScript::low_middle_Min);
    d.field("low_middle_Max", &CommonScript::low_middle_Max);

    d.op("GetPlayer", static_cast<void (CommonScript::*)()>(&CommonScript::GetPlayer));
    d.op("GetPlayer", static_cast<void (CommonScript::*)(nw::SceneObject*)>(&CommonScript::GetPlayer));
    d.op("GetCurrentLanguage", &CommonScript::GetCurrentLanguage);
    d.op("SetCurrentLanguage", &CommonScript::SetCurrentLanguage);
    d.op("SaveCurrentLanguage", &CommonScript::SaveCurrentLanguage);
    d.op("LoadCurrentLanguage", &CommonScript::LoadCurrentLanguage);
    d.op("CreateAndPlayAudio", &CommonScript::CreateAndPlayAudio);
}

void CommonScript::on_create() {
    // The newest level master takes over; the older component goes, its object stays.
    if (CommonScript* older = Instance.get(); older && older != this) older->scene().destroy(*older);
    Instance.replace(this);
    // A player assigned in the scene wins; the tag search runs only when the reference is empty.
    if (!player) GetPlayer();
    // A load can replace the language set in the scene, so that value only stands for certain with
    // auto_load_on_awake off.
    if (auto_load_on_awake) LoadCurrentLanguage();
}

void CommonScript::on_frame() {
    if (!debug) return;
    const nw::Input& input = engine().input();
    // Goes through Instance, so the key changes the level master in charge even if this component
    // is not the one. Nothing is saved.
    if (input.get_key_down(nw::Key::C)) Instance->SetCurrentLanguage(1);
    if (input.get_key_down(nw::Key::G)) Instance->SetCurrentLanguage(0);
}

void CommonScript::GetPlayer() {
    if (nw::SceneObject* found = scene().find_with_tag("Player")) {
        player = found;
        return;
    }
    nw::log::error("ERROR: In LEVEL_MASTER field 'player' not assigned! Stability is not guaranteed!");
}

void CommonScript::GetPlayer(nw::SceneObject* playerobject) {
    if (playerobject) player = playerobject;
}

int CommonScript::GetCurrentLanguage() const { return current_language; }
void CommonScript::SetCurrentLanguage(int lang) { current_language = lang; }

// The trailing space is part of the key. A scene named Hall gives "Hall currentlanguage ", and a
// renamed scene no longer finds its earlier save.
std::string CommonScript::language_key() const {
    return fmt::format("{} currentlanguage ", engine().active_scene_name());
}

void CommonScript::SaveCurrentLanguage() {
    nw::SettingsStore& store = engine().store();
    store.set_int(language_marker_key, 1);
    store.set_int(language_key(), current_language);
}

void CommonScript::LoadCurrentLanguage() {
    nw::SettingsStore& store = engine().store();
    // Without the marker current_language keeps its value. With it, a scene that has no save of
    // its own reads the fallback 0, whatever was saved in another scene.
    if (store.get_int(language_marker_key, 0) == 1) current_language = store.get_int(language_key(), 0);
}

void CommonScript::CreateAndPlayAudio(nw::AudioClip* audioclip) {
    // Checked before anything is made: without a clip there is no length to remove the
    // object after, and it would stay in the scene for good.
    if (!audioclip) {
        nw::log::errorf("CommonScript on '{}': CreateAndPlayAudio needs an audio clip; nothing plays",
                        object().name());
        return;
    }
    nw::SceneObject* holder = scene().create_object("audio");
    holder->transform().set_position(nw::Vec3::zero());
    auto* source = holder->add_component<nw::AudioSource>();
    // Flat sound, so the holder's place at the origin does not matter to the listener.
    source->spatial_blend = 0;
    source->PlayOneShot(audioclip);
    // Scaled time, like the sound itself: a frozen game pauses both.
    scene().destroy(*holder, audioclip->length());
}

}  // namespace nw::game
