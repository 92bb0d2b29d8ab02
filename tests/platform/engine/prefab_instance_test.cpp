// Copies of prefabs made while a scene runs: each copy has its own objects and wires its
// references inside itself; a missing or badly named prefab makes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/prefab_instance.h"
#include "support/probe.h"
#include "support/temp_dir.h"

namespace nw::test {
namespace {

// The members are torn down in reverse order, so the engine ends while the capture sink and the
// temporary folder still exist. The files are written before the engine is made, because its
// config points at that folder.
struct PrefabRig {
    TempDir dir;
    CaptureSink capture;
    std::unique_ptr<Engine> engine;
    PrefabRig() {
        std::filesystem::create_directories(dir / "prefabs");
        std::ofstream(dir / "build.json") << R"({"scenes": []})";
        std::ofstream(dir / "prefabs" / "lantern.json") << R"({ "prefab": "lantern", "objects": [
            { "id": "root", "name": "Lantern", "tag": "Light",
              "components": [ { "type": "Probe", "value": 4, "target": "flame" } ] },
            { "id": "flame", "name": "Flame", "parent": "root", "position": [0, 0.5, 0] } ] })";
        EngineConfig cfg;
        cfg.content_dir = dir.path();
        engine = std::make_unique<Engine>(cfg);
        engine->reset_scene("Ward");
        type_of<Probe>();
    }
};

// The trace is shared between tests, so it is cleared before the copies are made; an entry left
// over would break the exact comparison below. Flame carries no Probe and so adds nothing to it.
TEST(PrefabInstance, EveryCopyIsBuiltWithItsOwnWiredObjects) {
    PrefabRig rig;
    trace().clear();
    SceneObject* a = instantiate_prefab(rig.engine->scene(), "lantern");
    SceneObject* b = instantiate_prefab(rig.engine->scene(), "lantern");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);
    EXPECT_EQ(a->name(), "Lantern");
    EXPECT_EQ(a->tag(), "Light");
    Probe* pa = a->get_component<Probe>();
    Probe* pb = b->get_component<Probe>();
    ASSERT_TRUE(pa && pb);
    EXPECT_EQ(pa->value, 4);
    // Both copies come from the same ids, so a "flame" looked up across the whole scene could give
    // both probes the same object. Comparing with the copy's own child rules that out.
    EXPECT_EQ(pa->target.get(), a->find_child("Flame")) << "references point into their own copy";
    EXPECT_EQ(pb->target.get(), b->find_child("Flame"));
    // Checked before any frame runs, which is what shows that the hooks do not wait for one.
    EXPECT_EQ(trace(), (std::vector<std::string>{"Lantern.create", "Lantern.enable", "Lantern.create", "Lantern.enable"}))
        << "the hooks run at once";
    rig.engine->run_frame(1.0 / 60);
    EXPECT_EQ(rig.capture.count(LogLevel::Error), 0);
}

// The first name is well formed but has no file, the second would climb out of the prefabs folder,
// and the third contains a space. A new rig for each name keeps the error count from being met by
// an earlier name's error.
TEST(PrefabInstance, AMissingOrBadlyNamedPrefabMakesNothing) {
    const char* names[] = {"candle", "../lantern", "lan tern"};
    for (const char* name : names) {
        PrefabRig rig;
        const size_t before = rig.engine->scene().live_object_count();
        EXPECT_EQ(instantiate_prefab(rig.engine->scene(), name), nullptr) << name;
        EXPECT_EQ(rig.engine->scene().live_object_count(), before) << name;
        EXPECT_GE(rig.capture.count(LogLevel::Error), 1) << name;
    }
}

}  // namespace
}  // namespace nw::test
