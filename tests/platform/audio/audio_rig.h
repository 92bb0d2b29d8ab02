#pragma once
// A tiny engine for audio tests: an empty scene, the audio service (added only when the engine
// does not install one itself) and tones made in code under a name.

#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"

namespace nw::test {

struct AudioRig {
    Engine engine;
    Scene& scene;
    AudioSystem* audio;

    AudioRig() : scene(engine.reset_scene("AudioTest")), audio(engine.service<AudioSystem>()) {
        type_of<AudioClip>();
        type_of<AudioSource>();
        type_of<AudioListener>();
        if (!audio) audio = static_cast<AudioSystem*>(engine.add_service(std::make_unique<AudioSystem>()));
    }

    AudioClip* tone(std::string name, float seconds) {
        return engine.assets().add(std::move(name), AudioClip::tone({.wave = Waveform::Sine, .seconds = seconds}));
    }
    // A source on a new object, its clip set after it was enabled (so it does not play yet).
    AudioSource* source(std::string name, AudioClip* clip, Vec3 position = {}) {
        SceneObject* o = scene.create_object(std::move(name));
        o->transform().set_position(position);
        auto* s = o->add_component<AudioSource>();
        s->clip = AssetRef<AudioClip>(clip);
        return s;
    }
    // The silent output, when the engine runs one (headless it does).
    NullAudioBackend* output() { return dynamic_cast<NullAudioBackend*>(&audio->backend()); }
};

}  // namespace nw::test
