// Door lamps: status colours on a light and a shared lamp material, and lights switched
// together from event lists, once or repeatedly.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "door_kit/doors/gizmo_visual.h"
#include "door_kit/doors/lamp_color_changer.h"
#include "door_kit/doors/lamp_enabler.h"
#include "platform/core/event_list.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "support/case_name.h"

using namespace nw::game;

namespace {

using nw::Color;

constexpr Color white = Color::white();
constexpr Color blue{0, 0, 1, 1};
constexpr Color amber{1, 0.5f, 0, 1};

struct LampRig {
    nw::Engine engine;
    nw::Scene& scene = engine.reset_scene("LampTest");

    LampRig() {
        nw::type_of<LampColorChanger>();
        nw::type_of<LampEnabler>();
        nw::type_of<GizmoVisual>();
    }

    nw::Light* light(const std::string& name, bool on = true) {
        auto* l = scene.create_object(name)->add_component<nw::Light>();
        l->set_enabled(on);
        return l;
    }
    // A door's event list wired to one operation, as scene data wires it.
    nw::EventList list_to(nw::Component& target, const char* op, nw::ArgValue arg = {}) {
        nw::EventList list;
        EXPECT_TRUE(list.add_binding(target, op, arg));
        return list;
    }
};

// [SECTION] status colours

struct ColorCase {
    const char* name;
    bool with_light;
    bool with_material;
    bool default_colors;            // red / green as a fresh component has them
    std::vector<const char*> lists;  // door lists fired after the first frame, in order
    Color expected;                  // on whichever of light and material is set
};
void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }

class LampColors : public ::testing::TestWithParam<ColorCase> {};

TEST_P(LampColors, ShowTheStatusOfTheLastCall) {
    const ColorCase& c = GetParam();
    LampRig rig;
    nw::CaptureSink capture;
    nw::Light* light = rig.light("bulb");
    nw::Material* mat = rig.engine.assets().add("lamp_test", nw::Material::make(white));
    // A second lamp that names the same material, and nothing else.
    auto* other_lamp = rig.scene.create_object("other_lamp")->add_component<nw::MeshRenderer>();
    other_lamp->materials.push_back(mat);

    auto* lamp = rig.scene.create_object("lamp")->add_component<LampColorChanger>();
    if (c.with_light) lamp->light_source = light;
    if (c.with_material) lamp->lamp_mat = mat;
    if (!c.default_colors) {
        lamp->closed_color = blue;
        lamp->opened_color = amber;
    }
    rig.engine.run_frame(0.02);
    for (const char* op : c.lists) rig.list_to(*lamp, op).invoke();

    EXPECT_EQ(light->color, c.with_light ? c.expected : white);
    EXPECT_EQ(mat->color, c.with_material ? c.expected : white);
    // The material itself changes, so every lamp drawn with it shows the status.
    EXPECT_EQ(other_lamp->drawn_material()->color, c.with_material ? c.expected : white);
    EXPECT_EQ(capture.count(nw::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lamp, LampColors,
    ::testing::Values(
        ColorCase{"starts_closed", true, true, false, {}, blue},
        ColorCase{"opened", true, true, false, {"SetOpenedColor"}, amber},
        ColorCase{"closed_again", true, true, false, {"SetOpenedColor", "SetClosedColor"}, blue},
        ColorCase{"default_red_at_start", true, true, true, {}, Color::red()},
        ColorCase{"default_green_opened", true, true, true, {"SetOpenedColor"}, Color::green()},
        ColorCase{"light_only", true, false, false, {"SetOpenedColor"}, amber},
        ColorCase{"material_only", false, true, false, {"SetOpenedColor"}, amber},
        ColorCase{"neither_set", false, false, false, {"SetOpenedColor", "SetClosedColor"}, white}),
    nw::test::CaseName());

// [SECTION] switching lights

struct SwitchCase {
    const char* name;
    bool destroy_after_done;
    std::vector<bool> calls;     // SwitchLamps arguments, one door list each
    std::vector<bool> expected;  // both lamps' enabled flag after each call
    bool enabler_left;
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class LampSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(LampSwitch, SwitchesEveryLampTogether) {
    const SwitchCase& c = GetParam();
    LampRig rig;
    // One lamp starts on and one off: a switch sets them alike.
    std::vector<nw::Light*> lights = {rig.light("a", true), rig.light("b", false)};
    auto* enabler = rig.scene.create_object("switch")->add_component<LampEnabler>();
    for (nw::Light* l : lights) enabler->lamps.push_back(l);
    enabler->destroy_after_done = c.destroy_after_done;
    std::vector<nw::EventList> lists;
    for (bool on : c.calls) lists.push_back(rig.list_to(*enabler, "SwitchLamps", on));
    rig.engine.run_frame(0.02);

    for (size_t i = 0; i < lists.size(); ++i) {
        lists[i].invoke();
        for (nw::Light* l : lights) EXPECT_EQ(l->enabled(), c.expected[i]) << "after call " << i;
    }
    EXPECT_EQ(rig.scene.find("switch")->get_component<LampEnabler>() != nullptr, c.enabler_left);
}

INSTANTIATE_TEST_SUITE_P(
    Lamp, LampSwitch,
    ::testing::Values(SwitchCase{"repeatedly", false, {true, false, true}, {true, false, true}, true},
                      SwitchCase{"once_on", true, {true, false}, {true, true}, false},
                      SwitchCase{"once_off", true, {false, true}, {false, false}, false}),
    nw::test::CaseName());

TEST(LampSwitch, UnsetEntryStopsTheSwitchThereWithOneError) {
    LampRig rig;
    nw::CaptureSink capture;
    nw::Light* first = rig.light("first", false);
    nw::Light* after = rig.light("after", false);
    auto* enabler = rig.scene.create_object("switch")->add_component<LampEnabler>();
    enabler->lamps = {first, nullptr, after};
    enabler->destroy_after_done = true;
    rig.list_to(*enabler, "SwitchLamps", true).invoke();

    EXPECT_TRUE(first->enabled());
    EXPECT_FALSE(after->enabled());
    EXPECT_EQ(capture.count(nw::LogLevel::Error, "lamps"), 1);
    EXPECT_NE(enabler->object().get_component<LampEnabler>(), nullptr);  // stopped before removing itself
}

}  // namespace
