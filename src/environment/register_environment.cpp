#include "environment/register_environment.h"

#include "environment/bg_music_handler.h"
#include "environment/graphics_level.h"
#include "environment/qt_light_blink.h"
#include "environment/qt_light_blink_trigger.h"
#include "environment/set_time_volume.h"
#include "environment/volume_adjust.h"
#include "environment/weather_controller.h"
#include "platform/core/describe.h"

// One list of every environment type that scene data can name, one line each.
void register_environment_types() {
    using namespace nw::game;
    nw::type_of<WeatherController>();
    nw::type_of<QT_LightBlink>();
    nw::type_of<QT_LightBlinkTrigger>();
    nw::type_of<GraphicsLevel>();
    nw::type_of<BGMusicHandler>();
    nw::type_of<VolumeAdjust>();
    nw::type_of<SetTimeVolume>();
}
