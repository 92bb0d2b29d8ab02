#pragma once
// What `nightward check` proves about the levels written as layouts: each layout's pieces fit
// together (a locked door has what opens it, a pad has a note showing its PIN, a key has its
// door), the level can be finished, the scene file is the one the layouts generate, and on the
// scene's navigation mesh the spawn reaches the goal and every piece the player needs.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level_layout/level_layout.h"

namespace nw {
class Engine;
class NavMesh;
}  // namespace nw

namespace nw::game {

// Problems of one layout on its own, one line each ("<file>: <what>").
std::vector<std::string> check_level_layout(const LevelLayout& layout);

// How much a level asks of a first-time player: one point for each card, key, note and pad on
// the way and each locked door, two for each enemy and two for a time limit.
int level_difficulty(const LevelLayout& layout);

// Problems of the levels of one scene taken together: a level easier than the one before it
// (the levels of a mode grow harder).
std::vector<std::string> check_level_order(const std::vector<LevelLayout>& layouts);

// Problems of one level on a navigation mesh baked with the level's doors open.
std::vector<std::string> check_level_navigation(const LevelLayout& layout, const NavMesh& mesh);

// The layouts of a content folder (content/levels/*.txt), by scene; problems of reading them
// go to `problems`.
std::map<std::string, std::vector<LevelLayout>> load_scene_layouts(const std::filesystem::path& content_dir,
                                                                   std::vector<std::string>& problems);

// The scene file the layouts of `scene` generate from its template (content/levels/<scene>.json);
// null after a line in `problems` when the template cannot be read.
nlohmann::json generated_scene(const std::filesystem::path& content_dir, const std::string& scene,
                               const std::vector<LevelLayout>& layouts, std::vector<std::string>& problems);

// Every level check of a content folder on the engine (which it uses to load the scenes).
// Each problem is an error line of the log; returns how many there were.
int run_level_checks(Engine& engine, const std::filesystem::path& content_dir);

}  // namespace nw::game
