// Weather set-ups and flickering lights: each isDay row and the numbers outside the table, the
// headlight that waits 10 s of game time (and longer while the game is frozen), a flicker
// frozen by BlinkOn, and the zone under a light in which the hat-man figure makes it flicker.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>

#include "environment/qt_light_blink.h"
#include "environment/qt_light_blink_trigger.h"
#include "environment/weather_controller.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/render_world.h"
#include "support/case_name.h"

namespace {

using nw::Color;
using nw::game::QT_LightBlink;
using nw::game::QT_LightBlinkTrigger;
using nw::game::WeatherController;

// Runs the weather controller, the flickering light and its zone trigger inside small engine
// scenes, then compares sky, sun, rain, headlight and light intensity with expected values. Each
// test builds its own rig, so no state passes from one test to the next. A rig creates the
// objects, the test fills in the component's fields, and the engine's frames then let the
// component act on them. Timed tests check shortly before and shortly after a limit, not exactly
// on it.
constexpr Color scene_ambient{0.2f, 0.3f, 0.4f, 1};
// Differs from the 1, 0.2, 0.5 and 0 expected in the rows for 1 to 4, so a sun left alone cannot
// be mistaken for one that was set.
constexpr float scene_intensity = 0.7f;

// A scene with its own sky ("dusk"), ambient colour, a sun at 0.7 and inactive rain.
struct WeatherRig {
    // Must stay the first member: initialisers run in declaration order, and the scene, the
    // materials and the sun are all made through this engine.
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Corner");
    nw::Material* dusk = engine.assets().add("dusk", nw::Material::make({0.5f, 0.3f, 0.2f, 1}));
    nw::Material* day = engine.assets().add("day", nw::Material::make({0.6f, 0.8f, 1, 1}));
    nw::Material* night = engine.assets().add("night", nw::Material::make({0, 0, 0.1f, 1}));
    nw::Light* sun = scene.create_object("sun")->add_component<nw::Light>();
    nw::SceneObject* rain = scene.create_object("rain");

    WeatherRig() {
        look().sky = dusk;
        look().ambient = scene_ambient;
        sun->intensity = scene_intensity;
        rain->set_active(false);
    }
    nw::RenderSettings& look() { return engine.service<nw::RenderWorld>()->settings(); }
    // The fields are filled in after add_component returns, so the expected rows depend on the
    // controller reading them later, when a frame runs. is_day is passed on unchecked, which lets
    // 0, 5 and -1 reach it.
    WeatherController* weather(int is_day) {
        auto* w = scene.create_object("weather")->add_component<WeatherController>();
        w->skyday = day;
        w->skynight = night;
        w->dLight = sun;
        w->rain = rain;
        w->isDay = is_day;
        return w;
    }
};

struct WeatherCase {
    int is_day;
    const char* sky;  // "dusk" when the scene keeps its own
    float intensity;
    Color ambient;
    bool rain;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of WeatherCase.
void PrintTo(const WeatherCase& c, std::ostream* os) { *os << "isDay " << c.is_day; }

class WeatherSetups : public ::testing::TestWithParam<WeatherCase> {};

TEST_P(WeatherSetups, ApplyTheirRowBeforeTheFirstFrame) {
    const WeatherCase& c = GetParam();
    WeatherRig rig;
    rig.weather(c.is_day);
    rig.engine.run_frame(1.0 / 60);
    ASSERT_NE(rig.look().sky.get(), nullptr);
    EXPECT_EQ(rig.look().sky->name(), c.sky);
    EXPECT_FLOAT_EQ(rig.sun->intensity, c.intensity);
    EXPECT_EQ(rig.look().ambient, c.ambient);
    EXPECT_EQ(rig.rain->active_self(), c.rain);
}

// With no name generator, GoogleTest numbers the cases by position, so a row put in the middle
// renames those after it. Setups 1 and 2 keep the scene's ambient colour, while 3 and 4 bring
// their own.
INSTANTIATE_TEST_SUITE_P(
    Rows, WeatherSetups,
    ::testing::Values(
        // Numbers outside 1..4 leave the scene as it was made.
        WeatherCase{0, "dusk", scene_intensity, scene_ambient, false},
        WeatherCase{1, "day", 1, scene_ambient, false},
        WeatherCase{2, "day", 0.2f, scene_ambient, true},
        WeatherCase{3, "night", 0.5f, {0.4905f, 0.4905f, 0.4905f, 1}, false},
        WeatherCase{4, "night", 0, {0.3215f, 0.3176f, 0.3176f, 1}, true},
        WeatherCase{5, "dusk", scene_intensity, scene_ambient, false},
        WeatherCase{-1, "dusk", scene_intensity, scene_ambient, false}));

// The truck whose first child is its headlight, off.
nw::SceneObject* truck_with_headlight(nw::Scene& scene) {
    nw::SceneObject* truck = scene.create_object("truck");
    truck->set_tag("HeadLight");
    // Created before the tail so that it becomes children()[0], the one the tests expect to be
    // lit.
    scene.create_object("beam", truck)->set_active(false);
    scene.create_object("tail", truck)->set_active(false);
    return truck;
}

TEST(WeatherHeadlight, ComesOnTenSecondsOfGameTimeAfterTheNightAndRainSetUp) {
    WeatherRig rig;
    nw::SceneObject* truck = truck_with_headlight(rig.scene);
    rig.weather(4);
    // 9.8 s, then 9.8 + 0.4 = 10.2 s, fall on either side of the wait, so the test does not depend
    // on the exact frame at which it ends.
    rig.engine.run_seconds(9.8);
    EXPECT_FALSE(truck->children()[0]->active_self()) << "not at once";
    rig.engine.run_seconds(0.4);
    EXPECT_TRUE(truck->children()[0]->active_self());
    EXPECT_FALSE(truck->children()[1]->active_self()) << "only the first child";
}

TEST(WeatherHeadlight, WaitsWhileTheGameIsFrozen) {
    WeatherRig rig;
    nw::SceneObject* truck = truck_with_headlight(rig.scene);
    rig.weather(4);
    rig.engine.run_seconds(5);
    rig.engine.freeze();
    // A timer on real time would pass 10 s here. Game time stays at 5, so 4.8 s more after the
    // thaw gives 9.8, still dark, and another 0.4 gives 10.2.
    rig.engine.run_seconds(6);
    EXPECT_FALSE(truck->children()[0]->active_self()) << "11 s of real time, 5 of game time";
    rig.engine.thaw();
    rig.engine.run_seconds(4.8);
    EXPECT_FALSE(truck->children()[0]->active_self());
    rig.engine.run_seconds(0.4);
    EXPECT_TRUE(truck->children()[0]->active_self());
}

TEST(WeatherHeadlight, WithoutAHeadlightObjectOrChildWarnsAndGoesOn) {
    for (bool with_holder : {false, true}) {
        nw::CaptureSink capture;
        WeatherRig rig;
        if (with_holder) rig.scene.create_object("bare_truck")->set_tag("HeadLight");
        // Called directly, with no frame run, so the warnings need not wait for the 10 s.
        rig.weather(4)->VehLightsOn();
        EXPECT_EQ(capture.count(nw::LogLevel::Warning, with_holder ? "has no child to turn on" : "no active object tagged"), 1)
            << (with_holder ? "holder without children" : "no holder");
    }
}

// [SECTION] QT_LightBlink

struct BlinkRig {
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Blink");
    nw::Light* light = scene.create_object("lamp")->add_component<nw::Light>();
    QT_LightBlink* blink = light->object().add_component<QT_LightBlink>();
};

TEST(LightBlink, TakesNewIntensitiesInItsRangeAboutEveryFrame) {
    BlinkRig rig;
    rig.blink->MinIntensity = 1;
    rig.blink->MaxIntensity = 3;
    std::set<float> seen;
    // A frame of 1/60 s is about 16.7 ms, longer than the default pause, so each frame can bring a
    // new value; asking for more than 20 out of 30 leaves room for repeats.
    for (int i = 0; i < 30; ++i) {
        rig.engine.run_frame(1.0 / 60);
        EXPECT_GE(rig.light->intensity, 1);
        EXPECT_LE(rig.light->intensity, 3);
        seen.insert(rig.light->intensity);
    }
    EXPECT_GT(seen.size(), 20u) << "the default pause of at most 5 ms changes it nearly every frame";
}

TEST(LightBlink, WaitsItsPauseBetweenChanges) {
    BlinkRig rig;
    // Equal limits fix the pause at 0.5 s. Counted from the first reading, 0.4 s is still inside
    // the pause and 0.4 + 0.2 = 0.6 s is past it.
    rig.blink->MinTime = rig.blink->MaxTime = 0.5f;
    rig.engine.run_frame(1.0 / 60);
    const float first = rig.light->intensity;
    rig.engine.run_seconds(0.4);
    EXPECT_EQ(rig.light->intensity, first) << "within the pause";
    rig.engine.run_seconds(0.2);
    EXPECT_NE(rig.light->intensity, first);
}

TEST(LightBlink, BlinkOnFalseFreezesTheLightAtItsLastIntensity) {
    BlinkRig rig;
    rig.engine.run_frames(5);
    rig.blink->BlinkOn = false;
    const float last = rig.light->intensity;
    rig.engine.run_frames(30);
    EXPECT_EQ(rig.light->intensity, last);
    rig.blink->BlinkOn = true;
    rig.engine.run_frames(3);
    EXPECT_NE(rig.light->intensity, last) << "it goes on when switched back";
}

// [SECTION] QT_LightBlinkTrigger

constexpr float own_intensity = 1.5f;
constexpr nw::Vec3 lamp_at{0, 10, 0};

struct ZoneCase {
    const char* name;
    std::optional<nw::Vec3> figure;  // nullopt: no figure in the scene
    bool figure_active;
    bool flickers;
};
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

// A lamp at `lamp_at` whose trigger flickers it between 5 and 6, values never its own.
struct BlinkLamp {
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Zone");
    nw::Light* light = nullptr;

    BlinkLamp() {
        nw::SceneObject* lamp = scene.create_object("lamp");
        lamp->transform().set_position(lamp_at);
        light = lamp->add_component<nw::Light>();
        // Set before the trigger is added, so 1.5 is already there whenever the trigger reads the
        // light's own value.
        light->intensity = own_intensity;
        auto* trigger = lamp->add_component<QT_LightBlinkTrigger>();
        trigger->MinIntensity = 5;
        trigger->MaxIntensity = 6;
    }
    nw::SceneObject* figure_at(nw::Vec3 at) {
        nw::SceneObject* figure = scene.create_object("HatMan");
        figure->transform().set_position(at);
        return figure;
    }
};

class LightBlinkZone : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(LightBlinkZone, FlickersOnlyWhileTheFigureStandsCloseBelow) {
    const ZoneCase& c = GetParam();
    BlinkLamp rig;
    if (c.figure) rig.figure_at(*c.figure)->set_active(c.figure_active);
    rig.engine.run_frames(3);
    if (c.flickers) {
        EXPECT_GE(rig.light->intensity, 5);
        EXPECT_LE(rig.light->intensity, 6);
    } else {
        EXPECT_EQ(rig.light->intensity, own_intensity);
    }
}

// The height band is open at both ends: 10 - 7.01 = 2.99 below flickers, while exactly 3 below and
// exactly level do not. Sideways, 19.8 is inside and 20 is outside; with the figure 2 lower these
// are about 19.9 and 20.1 in a straight line, so the rows hold for either measure.
INSTANTIATE_TEST_SUITE_P(
    Edges, LightBlinkZone,
    ::testing::Values(
        ZoneCase{"two below and five across", nw::Vec3{5, 8, 0}, true, true},
        ZoneCase{"just under three below", nw::Vec3{0, 7.01f, 0}, true, true},
        ZoneCase{"three below", nw::Vec3{0, 7, 0}, true, false},
        ZoneCase{"level with the light", nw::Vec3{4, 10, 0}, true, false},
        ZoneCase{"above the light", nw::Vec3{0, 11, 0}, true, false},
        ZoneCase{"just inside twenty", nw::Vec3{19.8f, 8, 0}, true, true},
        ZoneCase{"twenty across", nw::Vec3{20, 8, 0}, true, false},
        ZoneCase{"in the zone but inactive", nw::Vec3{0, 8, 0}, false, false},
        ZoneCase{"no figure", std::nullopt, true, false}),
    nw::test::WordsCaseName());

TEST(LightBlinkZone, ReturnsToItsOwnIntensityAsSoonAsTheFigureLeaves) {
    BlinkLamp rig;
    nw::SceneObject* figure = rig.figure_at({1, 8, 1});
    rig.engine.run_frames(2);
    // Without a flicker first, finding 1.5 at the end would prove nothing.
    ASSERT_GE(rig.light->intensity, 5);
    // 30 across is beyond the limit of 20 while the height still fits, so distance alone ends the
    // flicker, and one frame must be enough.
    figure->transform().set_position({30, 8, 0});
    rig.engine.run_frame(1.0 / 60);
    EXPECT_EQ(rig.light->intensity, own_intensity);
}

}  // namespace
