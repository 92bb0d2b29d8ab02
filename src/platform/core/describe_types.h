#pragma once
// What `nightward describe` prints about registered types: each type's fields (name, type,
// default, designer setting or run-time state) and operations (argument types, and whether
// scene data can bind them), its bases' fields and operations included and marked as
// inherited, and what it finds while running (Reliance). As text for people and as JSON for tools; docs/command-line.md gives the shape.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/registry.h"

namespace nw {

// How scene data can reach an operation.
enum class OpReach {
    Bindable,       // event lists in scene data may bind it
    ByNameOnly,     // delayed calls, messages and timelines reach it by name; never bound
    ReferenceOnly,  // listed for reference: code calls it, data cannot
};

OpReach op_reach(const OpInfo& op);
// "bindable", "by name only", "reference only".
const char* op_reach_name(OpReach reach);

// "component" (including abstract bases such as Component itself), "object" (SceneObject)
// or "record" (plain data kept in component fields).
const char* type_kind_name(const TypeInfo& type);

// "instance", "scene", "scene_field"; and a reliance in words
// ("CommonScript.Instance (a CommonScript in the scene)").
const char* reliance_kind_name(Reliance::Kind kind);
std::string reliance_text(const Reliance& r);

std::string describe_type_text(const TypeInfo& type);
nlohmann::json describe_type_json(const TypeInfo& type);

// The enumerations the types name, by name: [{"name": "DOOR_STATE", "values": ["OPENED", ...]}].
nlohmann::json describe_enums_json(const std::vector<const TypeInfo*>& types);

// Every type, in the given order: text blocks separated by a blank line, or
// {"types": [...], "enums": [...]}.
std::string describe_types_text(const std::vector<const TypeInfo*>& types);
nlohmann::json describe_types_json(const std::vector<const TypeInfo*>& types);

}  // namespace nw
