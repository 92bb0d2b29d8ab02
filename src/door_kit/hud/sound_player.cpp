/*
 * Forwards event-list calls to one audio source, looked up again on each call so that a missing
 * one makes the call do nothing.
 */
#include "door_kit/hud/sound_player.h"

#include "platform/core/scene_object.h"

namespace nw::game {

void SoundPlayer::describe(nw::Describe<SoundPlayer>& d) {
    d.field("audio_source", &SoundPlayer::audio_source);
    d.op("PlaySound", &SoundPlayer::PlaySound);
    d.op("PlaySoundOneShot", &SoundPlayer::PlaySoundOneShot);
    d.op("StopAllSound", &SoundPlayer::StopAllSound);
}

void SoundPlayer::on_start() {
    // A source assigned in the scene wins; the lookup only fills an empty reference.
    if (!audio_source) audio_source = object().get_component<nw::AudioSource>();
}

void SoundPlayer::PlaySound(nw::AudioClip* clip) {
    nw::AudioSource* source = audio_source.get();
    if (!source) return;
    // Stopping comes before the clip test, so a call without a clip still silences the source.
    source->Stop();
    if (!clip) return;
    source->set_clip(clip);
    source->Play();
}

void SoundPlayer::PlaySoundOneShot(nw::AudioClip* clip) {
    nw::AudioSource* source = audio_source.get();
    if (source && clip) source->PlayOneShot(clip);
}

void SoundPlayer::StopAllSound() {
    if (nw::AudioSource* source = audio_source.get()) source->Stop();
}

}  // namespace nw::game
