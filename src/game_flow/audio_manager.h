#pragma once
// AudioManager: plays its clips one after another through `adSource` whenever its object
// becomes active (the component is enabled): it waits one frame, then plays each clip of
// `adClips` in order, moving on when the source stops playing. Deactivating the object stops
// the list; activating it again starts over from the first clip.

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace nw {
class AudioSource;
}

namespace nw::game {

class AudioManager : public nw::Component {
    NW_COMPONENT(AudioManager)

    nw::Ref<nw::AudioSource> adSource;
    std::vector<nw::AssetRef<nw::AudioClip>> adClips;

    void on_enable() override;

private:
    nw::Routine play_list();
};

}  // namespace nw::game
