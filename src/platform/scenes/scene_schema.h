#pragma once
// A JSON Schema (draft 2020-12) of scene and prefab files, made from the registry: every
// component type that scene data can add with its fields and their kinds, every enumeration
// with its values, records, references and event-list bindings. Editors that know JSON Schema
// check a file against it as it is typed (docs/scene-files.md says how to hook it up).
//
// The schema checks the shape of a file; what it cannot say (whether a reference names an
// object of the file, whether an operation exists on a binding's target) the loader and
// `nightward check` report.

#include <nlohmann/json.hpp>

namespace nw {

nlohmann::json scene_file_schema();

}  // namespace nw
