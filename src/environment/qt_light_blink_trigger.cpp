/*
 * Drives one light from the position of a named figure. on_create takes the light and its resting
 * intensity, on_start looks the figure up once, and each frame figure_in_zone decides whether the
 * resting value or a flicker value is written. The pause and the current flicker value survive
 * between frames, so they stand still while the figure is away and carry on when it returns.
 */
#include "environment/qt_light_blink_trigger.h"

#include "environment/report.h"
#include "platform/engine/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"

namespace nw::game {

void QT_LightBlinkTrigger::describe(Describe<QT_LightBlinkTrigger>& d) {
    d.field("MinTime", &QT_LightBlinkTrigger::MinTime);
    d.field("MaxTime", &QT_LightBlinkTrigger::MaxTime);
    d.field("MinIntensity", &QT_LightBlinkTrigger::MinIntensity);
    d.field("MaxIntensity", &QT_LightBlinkTrigger::MaxIntensity);
    d.state("m_Intensity", &QT_LightBlinkTrigger::m_Intensity);
    d.state("m_CurIntensity", &QT_LightBlinkTrigger::m_CurIntensity);
    d.state("m_PauseTime", &QT_LightBlinkTrigger::m_PauseTime);
    d.state("m_HatMan", &QT_LightBlinkTrigger::m_HatMan);
}

void QT_LightBlinkTrigger::on_create() {
    light_ = object().get_component<Light>();
    if (light_) m_Intensity = light_->intensity;
    else report_missing(*this, type_name, "no Light on its object; nothing flickers");
}

void QT_LightBlinkTrigger::on_start() { m_HatMan = scene().find(hat_man_name); }

bool QT_LightBlinkTrigger::figure_in_zone() const {
    const SceneObject* figure = m_HatMan.get();
    if (!figure || !figure->active_in_hierarchy()) return false;
    const Vec3 l = transform().position();
    const Vec3 h = figure->transform().position();
    const Vec3 d = l - h;
    // `d` points from the figure to the light, so a positive y means the figure is lower.
    // Comparing squares saves a root: 2 lower and 19 aside gives 4 + 361 = 365, inside; 20 aside
    // gives 404, outside.
    return d.y > 0 && d.y < zone_height && dot(d, d) < zone_distance_squared;
}

void QT_LightBlinkTrigger::on_frame() {
    Light* light = light_.get();
    if (!light) return;  // reported once when created
    if (!figure_in_zone()) {
        light->intensity = m_Intensity;
        return;
    }
    m_PauseTime -= engine().clock().delta_time();
    // The pause starts at 0, so the first frame in the zone draws a value at once. The default
    // MaxTime of 0.005 s is shorter than a frame at 60 per second, which then gives a new
    // intensity every frame.
    if (m_PauseTime <= 0) {
        m_PauseTime = random().range(MinTime, MaxTime);
        m_CurIntensity = random().range(MinIntensity, MaxIntensity);
    }
    light->intensity = m_CurIntensity;
}

}  // namespace nw::game
