#pragma once
// The prefab files of one scene load (content/prefabs/<name>.json), each read and checked
// once: {"prefab": "<name>", "objects": [...]} with exactly one root object.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/registry.h"

namespace nw {

class FileContext;

struct Prefab {
    std::string name;
    std::string file_name;  // "pin_pad_wall.json"
    json doc;
    std::string root_id;  // the id of its root object, as written
};

class PrefabLibrary {
public:
    explicit PrefabLibrary(std::filesystem::path dir) : dir_(std::move(dir)) {}

    // The prefab `name`, for the instance written at `path` of `at`; nullptr after an error
    // line when it cannot be used. A name is letters, digits, '_' and '-', never a path.
    const Prefab* get(std::string_view name, FileContext& at, const std::string& path);

private:
    std::unique_ptr<Prefab> read(std::string_view name, FileContext& at, const std::string& path);

    std::filesystem::path dir_;
    std::map<std::string, std::unique_ptr<Prefab>, std::less<>> cache_;  // nullptr: unusable
};

}  // namespace nw
