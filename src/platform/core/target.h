#pragma once
// Targets: how timelines, log captures and snapshots name an object, a component or a value
// in a running scene.
//
//   door_a               the object with that scene id, else the first with that name
//   ward/door_a          a path of names below an object
//   door_a#DoorMain      the object's first component of that type (or a type built on it)
//   CommonScript.Instance   a class-wide single instance
//
// A value adds ".field" to a component or instance target (`door_a#DoorMain.door_state`,
// `CommonScript.Instance.current_language`), or to an object target for the object's own
// values (`door_a.active`, `door_a.position`).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace nw {

class Object;
class Scene;

// The object or component `text` names, or nullptr with `error` set.
Object* find_target(Scene& scene, std::string_view text, std::string& error);

// The value `text` names, written as snapshots write it, or nullopt with `error` set.
std::optional<nlohmann::json> read_target_value(Scene& scene, std::string_view text, std::string& error);

// Every class-wide single instance, "Type.Instance" -> its component (absent: nullptr), by name.
std::vector<std::pair<std::string, Object*>> single_instances();

}  // namespace nw
