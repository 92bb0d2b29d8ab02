#pragma once
// What `nightward check` finds beyond what the loader reports: things that load fine and still
// break a level for the player. Each finding is one warning or error line of the log.

#include <filesystem>

namespace nw {
class Scene;
}

namespace nw::cli {

// The build list as written: an empty list and a repeated entry are problems (error lines);
// a scene file in scenes/ that the list does not name is a warning (the game can never load it).
void check_build_list(const std::filesystem::path& content_dir);

// A loaded scene: a door whose flaps have no solid collider (a player walks through the closed
// door); types that rely on a class-wide instance or a tag the scene does not have.
void check_scene(const Scene& scene, const std::string& file_name);

}  // namespace nw::cli
