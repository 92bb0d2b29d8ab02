#pragma once
// SceneBuilder: the first phase of a scene load. It walks the object entries of the scene file
// and of every prefab instance, applies the instances' overrides, then creates the objects, their
// parents, placement and components. References wait in the load's deferred queue.

#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "platform/scenes/object_plan.h"

namespace nw {

class Scene;
class SceneObject;
class LoadState;
class FileContext;
class PrefabLibrary;
struct IdScope;

class SceneBuilder {
public:
    SceneBuilder(Scene& scene, LoadState& state, PrefabLibrary& prefabs)
        : scene_(scene), state_(state), prefabs_(prefabs) {}

    // The entries of `objects` (the scene file's "objects", read through `ctx`).
    void build(const json& objects, FileContext& ctx);

private:
    struct OverrideEntry;
    struct OverrideLayer;
    struct Frame;

    void build_list(const json& list, const std::string& path, const Frame& frame, SceneObject* enclosing);
    void build_object(const json& entry, const std::string& path, const Frame& frame, SceneObject* enclosing);
    void build_instance(const json& entry, const std::string& path, const Frame& frame, SceneObject* enclosing);
    void read_overrides(const json& entry, const std::string& path, FileContext& ctx, const IdScope& scope,
                        OverrideLayer& layer);
    static void apply_override(ObjectPlan& plan, const OverrideEntry& entry, FileContext& ctx);
    void link_parents();

    Scene& scene_;
    LoadState& state_;
    PrefabLibrary& prefabs_;
    std::vector<ObjectPlan> plans_;  // in the order the objects were created
};

}  // namespace nw
