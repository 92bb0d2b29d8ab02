#pragma once
// The build's scene list (content/build.json): position 0 is the start-up scene. Beside it the
// demo list (content/demos.json, optional) names the scenes the tools and tests run by name
// that the game does not ship with: they have no build position. Only scenes on one of the two
// lists can be loaded, and their file paths come from the lists, never from a caller.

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
    // Then reads `content_dir`/demos.json, of the same form, when it is there.
    bool load(const std::filesystem::path& content_dir);

    // The game's scenes, by build position.
    const std::vector<std::string>& scenes() const { return scenes_; }
    // The demo scenes, in the demo list's order.
    const std::vector<std::string>& demos() const { return demos_; }
    // The build position of a game scene; nullopt for a demo or an unlisted name.
    std::optional<int> index_of(std::string_view name) const;
    // A game or demo scene.
    bool is_listed(std::string_view name) const;
    const std::string* name_at(int index) const;
    // content_dir/scenes/<name>.json for a listed name (game or demo).
    std::optional<std::filesystem::path> file_of(std::string_view name) const;
    const std::filesystem::path& content_dir() const { return content_dir_; }
    std::filesystem::path prefab_dir() const { return content_dir_ / "prefabs"; }

    // For tests and tools that build a list in code.
    void set(std::filesystem::path content_dir, std::vector<std::string> scenes, std::vector<std::string> demos = {});
    static bool is_plain_name(std::string_view name) { return nw::is_plain_name(name); }

private:
    std::filesystem::path content_dir_;
    std::vector<std::string> scenes_;
    std::vector<std::string> demos_;
};

}  // namespace nw
