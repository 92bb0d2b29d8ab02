#pragma once
// SoundPlayer: one audio source made playable from event lists: play a clip (replacing what
// plays), play clips once on top of each other, stop. Without an audio source it does nothing.

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace nw::game {

class SoundPlayer : public nw::Component {
    NW_COMPONENT(SoundPlayer)

    // None at start: the audio source on this object, if any.
    nw::Ref<nw::AudioSource> audio_source;

    // Stops the source; then, given a clip, makes it the source's clip and plays it.
    void PlaySound(nw::AudioClip* clip);
    // Plays `clip` once over whatever plays; the source's own clip stays.
    void PlaySoundOneShot(nw::AudioClip* clip);
    void StopAllSound();

    void on_start() override;
};

}  // namespace nw::game
