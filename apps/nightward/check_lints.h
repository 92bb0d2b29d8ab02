#pragma once
// What `nightward check` finds beyond what the loader reports: things that load fine and still
// break a level for the player. Each finding is one warning or error line of the log.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace nw {
class Scene;
}

namespace nw::cli {

// The build list as written: an empty list and a repeated entry are problems (error lines);
// a scene file in scenes/ that the list does not name is a warning (the game can never load it).
void check_build_list(const std::filesystem::path& content_dir);

// A loaded scene: a door whose flaps have no solid collider (a player walks through the closed
// door), a warning; what its types find while running (their Reliance list): a class-wide
// instance or a tag the scene lacks, a warning; a scene to load that is not in the build list
// (`build_scenes`), an error, as the load itself would be refused. Objects whose instance_id is
// in `checked_before` survived from a scene checked earlier: they provide, but their own
// findings were said with that scene.
void check_scene(const Scene& scene, const std::string& file_name, const std::vector<std::string>& build_scenes,
                 const std::set<int>& checked_before);

}  // namespace nw::cli
