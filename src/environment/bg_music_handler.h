#pragma once
// BGMusicHandler: the background music player. The first one to start becomes `Instance`
// (the one whose source the music slider drives); a later one removes itself, leaving its
// object in place.

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace nw::game {

class BGMusicHandler : public Component {
    NW_COMPONENT(BGMusicHandler)

    // The live handler; absent once its component is destroyed.
    static inline Ref<BGMusicHandler> Instance;

    Ref<AudioSource> mySource;

    void on_start() override;
};

}  // namespace nw::game
