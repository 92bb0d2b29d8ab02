#pragma once
// Snapshots: the state of a running scene as JSON, for tools outside the engine and for tests
// that compare runs. Every live object with its world transform and its components' designer
// settings and run-time state, written through the registry's field descriptions. The format
// is documented in docs/snapshot-format.md.

#include <nlohmann/json.hpp>

namespace nw {

class EngineContext;
class Scene;
class SceneObject;
class Component;

// {"frame", "time", "unscaled_time", "time_scale", "scene", "objects": [...]}; the clock is the
// scene's engine's.
nlohmann::json snapshot_scene(const Scene& scene);
// The engine's current scene.
nlohmann::json snapshot_scene(EngineContext& engine);

// One entry of "objects" and one entry of an object's "components".
nlohmann::json snapshot_object(const SceneObject& object);
nlohmann::json snapshot_component(const Component& component);

}  // namespace nw
