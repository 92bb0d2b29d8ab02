#include "game_flow/audio_manager.h"

#include "platform/audio/audio_source.h"

namespace nw::game {

void AudioManager::describe(nw::Describe<AudioManager>& d) {
    d.field("adSource", &AudioManager::adSource);
    d.field("adClips", &AudioManager::adClips);
}

void AudioManager::on_enable() { start_routine(play_list()); }

nw::Routine AudioManager::play_list() {
    co_await nw::next_frame();
    for (size_t i = 0; i < adClips.size(); ++i) {
        adSource->set_clip(adClips[i].get());
        adSource->Play();
        // A clip that does not play (none set, or over at once) is passed over in this frame.
        while (adSource->is_playing()) co_await nw::next_frame();
    }
}

}  // namespace nw::game
