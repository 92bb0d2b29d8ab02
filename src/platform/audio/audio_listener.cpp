/*
 * Keeps the audio system's list of listeners in step with this component's enabled state; in an
 * engine without an audio system both hooks do nothing.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_system.h"
#include "platform/core/engine_context.h"

namespace nw {

void AudioListener::describe(Describe<AudioListener>&) {}

void AudioListener::on_enable() {
    if (AudioSystem* audio = engine().service<AudioSystem>()) audio->listener_enabled(*this);
}

void AudioListener::on_disable() {
    if (AudioSystem* audio = engine().service<AudioSystem>()) audio->listener_disabled(*this);
}

}  // namespace nw
