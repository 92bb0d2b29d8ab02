// The content check for flickering lights: which settings flash more than three times a
// second, and one warning per such light in a scene, none for safe or switched-off ones.

#include <gtest/gtest.h>

#include <ostream>

#include "environment/flicker_lint.h"
#include "environment/qt_light_blink.h"
#include "environment/qt_light_blink_trigger.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/light.h"
#include "support/case_name.h"

namespace {

using nw::game::FlickerSetting;

struct FlickerCase {
    const char* name;
    FlickerSetting setting;
    bool too_fast;
};
void PrintTo(const FlickerCase& c, std::ostream* os) { *os << c.name; }

class FlickerRate : public ::testing::TestWithParam<FlickerCase> {};

TEST_P(FlickerRate, IsTooFastAboveThreeFlashesASecond) {
    const FlickerCase& c = GetParam();
    EXPECT_EQ(nw::game::flashes_per_second(c.setting) > nw::game::max_flashes_per_second, c.too_fast)
        << nw::game::flashes_per_second(c.setting) << " flashes a second";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, FlickerRate,
    ::testing::Values(
        // The components' defaults: a new intensity every frame, 30 flashes a second at 60 fps.
        FlickerCase{"defaults", {0, 0.005f, 0, 4}, true},
        // A mean pause of 1/6 s is exactly three flashes a second: allowed.
        FlickerCase{"at the limit", {1.0f / 6, 1.0f / 6, 0, 4}, false},
        FlickerCase{"a pause just too short", {0.1f, 0.2f, 0, 4}, true},
        FlickerCase{"slow", {0.2f, 0.4f, 0.2f, 2}, false},
        // A bright light that only shimmers within 10% of itself does not flash.
        FlickerCase{"a fast shimmer", {0, 0.01f, 3.7f, 4}, false},
        FlickerCase{"just wider than a shimmer", {0, 0.01f, 3.5f, 4}, true},
        FlickerCase{"reversed bounds", {0, 0.01f, 4, 0}, true},
        FlickerCase{"dark all the time", {0, 0.01f, 0, 0}, false}),
    nw::test::WordsCaseName());

TEST(FlickerCheck, WarnsOncePerTooFastLightOfTheSceneActiveOrNot) {
    nw::CaptureSink capture;
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("Street");
    auto lamp = [&](const char* name) {
        nw::SceneObject* o = scene.create_object(name);
        o->add_component<nw::Light>();
        return o;
    };
    lamp("fast_blink")->add_component<nw::game::QT_LightBlink>();
    nw::SceneObject* hidden = lamp("hidden_trigger");
    hidden->add_component<nw::game::QT_LightBlinkTrigger>();
    hidden->set_active(false);
    auto* off = lamp("switched_off")->add_component<nw::game::QT_LightBlink>();
    off->BlinkOn = false;
    auto* slow = lamp("slow_blink")->add_component<nw::game::QT_LightBlink>();
    slow->MinTime = 0.3f;
    slow->MaxTime = 0.5f;

    EXPECT_EQ(nw::game::warn_fast_flicker(scene), 2);
    EXPECT_EQ(capture.count(nw::LogLevel::Warning, "object 'fast_blink', QT_LightBlink: the light flashes about 30 times"), 1);
    EXPECT_EQ(capture.count(nw::LogLevel::Warning, "object 'hidden_trigger', QT_LightBlinkTrigger"), 1);
    EXPECT_EQ(capture.count(nw::LogLevel::Warning), 2);
    EXPECT_EQ(capture.count(nw::LogLevel::Error), 0) << "a warning, not a content error";
}

}  // namespace
