#pragma once
// The prefab files of one scene load (content/prefabs/<name>.json), each read and checked
// once: {"prefab": "<name>", "objects": [...]} with exactly one root object.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/registry.h"
#include "platform/scenes/scene_source.h"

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
    // Prefab files already read (by a background load) are taken from `preloaded`.
    PrefabLibrary(std::filesystem::path dir, const std::map<std::string, SourceFile, std::less<>>* preloaded)
        : dir_(std::move(dir)), preloaded_(preloaded) {}

    // The prefab `name`, for the instance written at `path` of `at`; nullptr after an error
    // line when it cannot be used. A name is letters, digits, '_' and '-', never a path.
    const Prefab* get(std::string_view name, FileContext& at, const std::string& path);

private:
    std::unique_ptr<Prefab> read(std::string_view name, FileContext& at, const std::string& path);

    std::filesystem::path dir_;
    const std::map<std::string, SourceFile, std::less<>>* preloaded_ = nullptr;
    std::map<std::string, std::unique_ptr<Prefab>, std::less<>> cache_;  // nullptr: unusable
};

}  // namespace nw
