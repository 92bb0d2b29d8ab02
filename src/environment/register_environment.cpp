/*
 * Lists the environment components for registration by calling nw::type_of on each in turn. The
 * function keeps nothing itself and drops what the calls return, so they are made for their effect
 * alone. The headers above supply the class names used as template arguments, which is why this
 * one source includes so many of them. A new component joins the list with its header and one more
 * line.
 */
#include "environment/register_environment.h"

#include "environment/another_trigger_event.h"
#include "environment/bg_music_handler.h"
#include "environment/color_change.h"
#include "environment/do_not_destroy_on_load.h"
#include "environment/edge_climb_trigger_activate.h"
#include "environment/event_script.h"
#include "environment/graphics_level.h"
#include "environment/ik_control.h"
#include "environment/on_trigger_envent.h"
#include "environment/progress_tracker.h"
#include "environment/qt_light_blink.h"
#include "environment/qt_light_blink_trigger.h"
#include "environment/relays.h"
#include "environment/set_scroll.h"
#include "environment/set_time_volume.h"
#include "environment/timed_relays.h"
#include "environment/transform_object.h"
#include "environment/trigger_sounds.h"
#include "environment/ui_text_type_writer.h"
#include "environment/volume_adjust.h"
#include "environment/weather_controller.h"
#include "platform/core/describe.h"

// One list of every environment type that scene data can name, one line each.
void register_environment_types() {
    using namespace nw::game;
    // The using directive opens nw::game only, so type_of, which lives in the enclosing nw, still
    // needs its prefix.
    nw::type_of<WeatherController>();
    nw::type_of<QT_LightBlink>();
    nw::type_of<QT_LightBlinkTrigger>();
    nw::type_of<ColorChange>();
    nw::type_of<GraphicsLevel>();
    nw::type_of<BGMusicHandler>();
    nw::type_of<VolumeAdjust>();
    nw::type_of<SetTimeVolume>();
    nw::type_of<OnTriggerEnvent>();
    nw::type_of<AnotherTriggerEvent>();
    nw::type_of<TriggerAnimSound>();
    nw::type_of<TriggerSound>();
    nw::type_of<EdgeClimbTriggerActivate>();
    // A header can supply several types, and each needs its own line: timed_relays.h gives this
    // one and the three after it.
    nw::type_of<SetActiveAfter>();
    nw::type_of<SetFalseMe>();
    nw::type_of<SetFalseMeReverse>();
    nw::type_of<DestroyAfter>();
    nw::type_of<DoNotDestroyOnLoad>();
    nw::type_of<EventScript>();
    nw::type_of<OnEventCall>();
    nw::type_of<TransformObject>();
    nw::type_of<ActiveMyWeapon>();
    nw::type_of<SetScroll>();
    nw::type_of<ProgressTracker>();
    nw::type_of<UITextTypeWriter>();
    nw::type_of<IKControl>();
}
