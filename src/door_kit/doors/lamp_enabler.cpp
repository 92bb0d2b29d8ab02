#include "door_kit/doors/lamp_enabler.h"

#include "platform/core/scene.h"

namespace nw::game {

void LampEnabler::describe(nw::Describe<LampEnabler>& d) {
    d.field("lamps", &LampEnabler::lamps);
    d.field("destroy_after_done", &LampEnabler::destroy_after_done);
    d.op("SwitchLamps", &LampEnabler::SwitchLamps);
}

void LampEnabler::SwitchLamps(bool on) {
    for (const nw::Ref<nw::Light>& lamp : lamps) lamp->set_enabled(on);
    // Gone at once: later calls from event lists find no receiver.
    if (destroy_after_done) scene().destroy(*this);
}

}  // namespace nw::game
