/*
 * Settles in on_enable alone which object survives scene loads.
 */
#include "environment/do_not_destroy_on_load.h"

#include "platform/core/scene.h"

namespace nw::game {

void DoNotDestroyOnLoad::describe(Describe<DoNotDestroyOnLoad>&) {}

void DoNotDestroyOnLoad::on_enable() {
    // Must come before the next test, or the survivor would destroy itself when enabled again.
    if (instance.get() == this) return;
    if (instance) {
        scene().destroy(object());
        return;
    }
    instance = this;
    object().mark_survives_scene_load();
}

}  // namespace nw::game
