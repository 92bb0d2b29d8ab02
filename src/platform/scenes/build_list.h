#pragma once
// The build's scene list (content/build.json): position 0 is the start-up scene. Only scenes
// on this list can be loaded, and their file paths come from the list, never from a caller.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/plain_name.h"

namespace nw {

class BuildList {
public:
    // Reads `content_dir`/build.json: {"scenes": ["Startup", "MainMenu", ...]}. Problems are
    // error lines; entries that are not plain names (letters, digits, '_', '-') are refused.
    bool load(const std::filesystem::path& content_dir);

    const std::vector<std::string>& scenes() const { return scenes_; }
    std::optional<int> index_of(std::string_view name) const;
    const std::string* name_at(int index) const;
    // content_dir/scenes/<name>.json for a listed name.
    std::optional<std::filesystem::path> file_of(std::string_view name) const;
    const std::filesystem::path& content_dir() const { return content_dir_; }
    std::filesystem::path prefab_dir() const { return content_dir_ / "prefabs"; }

    // For tests and tools that build a list in code.
    void set(std::filesystem::path content_dir, std::vector<std::string> scenes);
    static bool is_plain_name(std::string_view name) { return nw::is_plain_name(name); }

private:
    std::filesystem::path content_dir_;
    std::vector<std::string> scenes_;
};

}  // namespace nw
