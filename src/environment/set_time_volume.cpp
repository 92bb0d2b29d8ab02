/*
 * Switches sound for the whole engine, not for one source, as the component is enabled and
 * disabled.
 */
#include "environment/set_time_volume.h"

#include "platform/engine/engine.h"

namespace nw::game {

void SetTimeVolume::describe(Describe<SetTimeVolume>&) {}

void SetTimeVolume::on_enable() {
    engine().set_audio_volume(0);
    engine().set_audio_paused(true);
}

void SetTimeVolume::on_disable() {
    // Writes full volume outright; the level in force before on_enable is not remembered.
    engine().set_audio_volume(1);
    engine().set_audio_paused(false);
}

}  // namespace nw::game
