// Every component type scene data can name, put bare on an empty object: its references unset,
// its lists empty, no sibling components. It lives a few seconds, a player body walks in, and
// it is destroyed. A callback may stop at an unset reference (the engine's error line, the rule
// for every component), but nothing else may go wrong: no other exception, no crash, no
// sanitizer report, and the engine goes on.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game_types/register_game_types.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace nw::game {
namespace {

// Every type scene data can put on an object.
std::vector<std::string> component_type_names() {
    register_game_types();
    std::vector<std::string> names;
    for (const TypeInfo* type : Registry::instance().types())
        if (type->is_component && type->create) names.push_back(type->name);
    return names;
}

// The type, and whether its object also holds a trigger box the player walks into.
using BareCase = std::tuple<std::string, bool>;

class BareComponent : public ::testing::TestWithParam<BareCase> {
protected:
    // Frames of 0.02 s; long enough phases that delayed calls and waits of a few seconds come due.
    void run_seconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) {
            engine.run_frame(0.02);
            ++frames_run;
        }
    }

    CaptureSink capture{std::getenv("NW_BARE_LOUD") == nullptr};  // NW_BARE_LOUD=1 shows the log
    Engine engine;
    long long frames_run = 0;
};

TEST_P(BareComponent, LivesMeetsThePlayerAndIsDestroyedWithoutCrashing) {
    const auto& [type_name, with_trigger] = GetParam();
    const TypeInfo* type = Registry::instance().find(type_name);
    ASSERT_NE(type, nullptr);

    // The player is in the scene from the start, away from the object, as components that look
    // for it before their first frame expect; a kinematic body without gravity stays put.
    Scene& scene = engine.reset_scene("BareComponents");
    SceneObject* player = scene.create_object("player");
    player->set_tag("Player");
    player->transform().set_position({20, 0, 20});
    player->add_component<BoxCollider>()->set_size({0.5f, 0.5f, 0.5f});
    auto* body = player->add_component<RigidBody>();
    body->use_gravity = false;
    body->is_kinematic = true;

    SceneObject* object = scene.create_object("bare");
    if (with_trigger) {
        auto* box = object->add_component<BoxCollider>();
        box->set_size({2, 2, 2});
        box->set_is_trigger(true);
    }
    ASSERT_NE(object->add_component(*type), nullptr);
    // The component may change the scene or destroy either object; reach both through references.
    Ref<SceneObject> bare = object;
    Ref<SceneObject> visitor = player;
    run_seconds(6);

    // The player walks into the object and is still there when the object goes.
    if (visitor) visitor->transform().set_position({0, 0, 0});
    run_seconds(3);
    if (bare) bare->scene().destroy(*bare);
    run_seconds(1);

    EXPECT_EQ(engine.clock().frame_count(), frames_run);
    // Anything but an unset reference thrown out of a callback is a fault.
    std::set<std::string> faults;
    for (const std::string& line : capture.texts(LogLevel::Error))
        if (line.starts_with("Error in ")) faults.insert(line);
    for (const std::string& line : faults) ADD_FAILURE() << line;
}

std::string case_name(const ::testing::TestParamInfo<BareCase>& info) {
    std::string name = std::get<0>(info.param);
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name + (std::get<1>(info.param) ? "_in_trigger" : "_bare");
}

INSTANTIATE_TEST_SUITE_P(EveryType, BareComponent,
                         ::testing::Combine(::testing::ValuesIn(component_type_names()), ::testing::Bool()), case_name);

}  // namespace
}  // namespace nw::game
