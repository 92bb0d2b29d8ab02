#include "environment/register_environment.h"

#include "environment/qt_light_blink.h"
#include "environment/qt_light_blink_trigger.h"
#include "environment/weather_controller.h"
#include "platform/core/describe.h"

// One list of every environment type that scene data can name, one line each.
void register_environment_types() {
    using namespace nw::game;
    nw::type_of<WeatherController>();
    nw::type_of<QT_LightBlink>();
    nw::type_of<QT_LightBlinkTrigger>();
}
