#pragma once
// ObjectPlan: one object of a scene load as its entry and every override that reaches it make
// it, each value with the file and path it came from. Every field loads once, from its last
// value (loading a field twice would leave the first load's deferred references behind).

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/registry.h"

namespace nw {

class FileContext;
class SceneObject;

// The keys that place an object, on objects, instances and overrides alike.
inline constexpr std::array<std::string_view, 7> placement_keys = {"name",     "tag",   "layer", "active",
                                                                   "position", "euler", "scale"};

// A value of the data and where it is written.
struct Sourced {
    const json* value = nullptr;
    FileContext* ctx = nullptr;
    std::string path;
    explicit operator bool() const { return value != nullptr; }
};

struct ComponentPlan {
    const TypeInfo* type = nullptr;
    Sourced enabled;
    std::vector<std::pair<std::string, Sourced>> fields;  // in the order written

    // A later value replaces the earlier one in place.
    void set(const std::string& key, Sourced value);
};

struct ObjectPlan {
    SceneObject* object = nullptr;
    FileContext* ctx = nullptr;  // where its entry is written
    std::string path;
    Sourced name, tag, layer, active, position, euler, scale;
    Sourced parent;                    // an id, unless it is written inside its parent:
    SceneObject* enclosing = nullptr;  // the object whose "children" hold it
    std::vector<ComponentPlan> components;

    // The placement value for one of placement_keys.
    Sourced& placement(std::string_view key);
    // Takes each placement key that `entry` (at `path` of `ctx`) has.
    void take_placement(const json& entry, const std::string& path, FileContext& ctx);
};

// Appends the component entry {"type": ..., "enabled": ..., field: value, ...}; an unknown type
// is an error line and adds nothing.
void add_component_entry(std::vector<ComponentPlan>& list, const json& entry, const std::string& path,
                         FileContext& ctx);

// Applies an override {"field": value, ...} to the component `key` ("Type" or "Type[1]") of the
// plan; `label` names the object in the error line when it has no such component.
void override_component(ObjectPlan& plan, std::string_view label, const std::string& key, const json& fields,
                        const std::string& path, FileContext& ctx);

// Tag, layer, active, local placement, then the components with their fields. References in
// fields wait in the load's deferred queue.
void build_planned(ObjectPlan& plan);

}  // namespace nw
