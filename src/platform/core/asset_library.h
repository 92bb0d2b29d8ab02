#pragma once
// AssetLibrary: every asset of the run, by type and name, loaded on first use from
// <assets dir>/<folder>/<name>.json (a JSON object of the asset's fields) or added in code.
// Main thread only.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/asset.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace nw {

class AssetLibrary {
public:
    explicit AssetLibrary(std::filesystem::path assets_dir = {}) : dir_(std::move(assets_dir)) {}

    // The asset, or nullptr after one error line (missing file, bad data, not a plain name).
    template <class T>
    T* get(std::string_view name) {
        std::string problem;
        T* asset = try_get<T>(name, problem);
        if (!problem.empty()) log::error(problem);
        return asset;
    }
    // The same, but a missing or refused asset is described in `problem` for the caller to
    // report where it was asked for (errors inside an asset file are still logged, once).
    template <class T>
    T* try_get(std::string_view name, std::string& problem) {
        if (Asset* found = find(T::type_name, name)) return static_cast<T*>(found);
        return static_cast<T*>(load(type_of<T>(), T::folder, name, [] { return std::make_unique<T>(); }, problem));
    }
    // Adds an asset made in code; it replaces none: false when the name is taken.
    template <class T>
    T* add(std::string name, std::unique_ptr<T> asset) {
        T* raw = asset.get();
        return store(T::type_name, std::move(name), std::move(asset)) ? raw : nullptr;
    }
    template <class T>
    bool exists(std::string_view name) const {
        return find(T::type_name, name) != nullptr || std::filesystem::exists(file_of(T::folder, name));
    }

    // Every asset of the type loaded or added so far, in name order.
    std::vector<const Asset*> loaded(std::string_view type) const;

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path file_of(std::string_view folder, std::string_view name) const;

private:
    Asset* find(std::string_view type, std::string_view name) const;
    bool store(std::string_view type, std::string name, std::unique_ptr<Asset> asset);
    Asset* load(const TypeInfo& type, std::string_view folder, std::string_view name,
                const std::function<std::unique_ptr<Asset>()>& create, std::string& problem);

    std::filesystem::path dir_;
    static std::string key(std::string_view type, std::string_view name);

    std::map<std::string, std::unique_ptr<Asset>> assets_;  // by key(type, name)
    std::set<std::string> failed_;                           // reported once
};

}  // namespace nw
