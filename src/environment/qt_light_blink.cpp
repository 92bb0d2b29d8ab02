#include "environment/qt_light_blink.h"

#include "environment/report.h"
#include "platform/engine/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"

namespace nw::game {

void QT_LightBlink::describe(Describe<QT_LightBlink>& d) {
    d.field("MinTime", &QT_LightBlink::MinTime);
    d.field("MaxTime", &QT_LightBlink::MaxTime);
    d.field("MinIntensity", &QT_LightBlink::MinIntensity);
    d.field("MaxIntensity", &QT_LightBlink::MaxIntensity);
    d.field("BlinkOn", &QT_LightBlink::BlinkOn);
    d.state("pauseTime", &QT_LightBlink::pauseTime);
}

void QT_LightBlink::on_start() {
    light_ = object().get_component<Light>();
    if (!light_) report_missing(*this, type_name, "no Light on its object; nothing flickers");
}

void QT_LightBlink::on_frame() {
    if (!BlinkOn) return;
    // The light is looked up only once the pause is over, so most frames read nothing but
    // this component.
    const float left = pauseTime - engine().clock().delta_time();
    if (left > 0) {
        pauseTime = left;
        return;
    }
    Light* light = light_.get();
    if (!light) return;  // reported once before the first frame
    pauseTime = random().range(MinTime, MaxTime);
    light->intensity = random().range(MinIntensity, MaxIntensity);
}

}  // namespace nw::game
