/*
 * Sets the scene's sky, sun or moon light, ambient colour and rain from one number. on_start picks
 * a set-up, and each set-up writes straight into the render world's shared settings and the
 * referenced objects. A set-up changes only what it names, so anything else keeps its earlier
 * value. Night with rain also schedules VehLightsOn, which finds the headlight by tag when the
 * delay is over.
 */
#include "environment/weather_controller.h"

#include "platform/core/engine_context.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_world.h"

namespace nw::game {

namespace {

constexpr Color night_ambient{0.4905f, 0.4905f, 0.4905f, 1};
constexpr Color night_rain_ambient{0.3215f, 0.3176f, 0.3176f, 1};

// Returns a reference, so assignments through it change the render world's own settings and need
// no write-back.
RenderSettings& scene_look(EngineContext& engine) { return engine.service<RenderWorld>()->settings(); }

}  // namespace

void WeatherController::describe(Describe<WeatherController>& d) {
    d.field("skynight", &WeatherController::skynight);
    d.field("skyday", &WeatherController::skyday);
    d.field("isDay", &WeatherController::isDay);
    d.field("dLight", &WeatherController::dLight);
    d.field("rain", &WeatherController::rain);
    d.op("NightMode", &WeatherController::NightMode);
    d.op("nightLightandRain", &WeatherController::nightLightandRain);
    d.op("VehLightsOn", &WeatherController::VehLightsOn);
    d.private_op("DayLight", &WeatherController::DayLight);
    d.private_op("DayLightandRain", &WeatherController::DayLightandRain);
}

void WeatherController::on_start() {
    switch (isDay) {
        case 1: DayLight(); break;
        case 2: DayLightandRain(); break;
        case 3: NightMode(); break;
        case 4: nightLightandRain(); break;
        default: break;  // the scene keeps the look it was made with
    }
}

// Touches neither the ambient colour nor the rain object; both stay as they were.
void WeatherController::DayLight() {
    scene_look(engine()).sky = skyday;
    dLight->intensity = 1;
}

void WeatherController::DayLightandRain() {
    scene_look(engine()).sky = skyday;
    dLight->intensity = 0.2f;
    rain->set_active(true);
}

// Also bound as an operation, so it can run after another set-up; it does not switch off rain that
// is already active.
void WeatherController::NightMode() {
    RenderSettings& look = scene_look(engine());
    look.sky = skynight;
    dLight->intensity = 0.5f;
    look.ambient = night_ambient;
}

void WeatherController::nightLightandRain() {
    RenderSettings& look = scene_look(engine());
    look.sky = skynight;
    dLight->intensity = 0;
    look.ambient = night_rain_ambient;
    rain->set_active(true);
    // The name has to match the operation registered in describe. The delay counts from this call,
    // so running the set-up later as an operation also moves the headlight later.
    invoke("VehLightsOn", head_light_delay);
}

void WeatherController::VehLightsOn() {
    // The tag is looked up when the delay ends, so the holder need not have been there when the
    // set-up ran.
    SceneObject* holder = scene().find_with_tag(head_light_tag);
    if (!holder) {
        log::warningf("Scene '{}', object '{}', WeatherController: no active object tagged \"{}\"; no headlight to turn on",
                      scene().name(), object().name(), head_light_tag);
        return;
    }
    // Children already destroyed but still listed are skipped. Only the first remaining child is
    // switched on: with the first of three destroyed, the second is activated and the third is
    // left alone.
    for (SceneObject* child : holder->children())
        if (!child->destroyed()) {
            child->set_active(true);
            return;
        }
    log::warningf("Scene '{}', object '{}', WeatherController: the object tagged \"{}\" ('{}') has no child to turn on",
                  scene().name(), object().name(), head_light_tag, holder->name());
}

}  // namespace nw::game
