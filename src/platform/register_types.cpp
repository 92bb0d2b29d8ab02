#include "platform/register_types.h"

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/services/debug_log.h"
#include "platform/services/ticker.h"

namespace nw {

// One list of every engine type that scene data can name.
void register_platform_types() {
    type_of<SceneObject>();
    type_of<Component>();
    type_of<DebugLog>();
    type_of<Ticker>();
}

void install_platform_services(Engine&) {
    // Each platform service adds itself here, one line each, in frame order.
}

}  // namespace nw
