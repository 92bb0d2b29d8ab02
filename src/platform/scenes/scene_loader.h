#pragma once
// Scene files: JSON documents that list a scene's objects with their components, fields and
// bindings, and prefab instances with overrides. The format is documented in docs/scene-files.md.

#include <filesystem>
#include <string_view>

namespace nw {

class Scene;

// Builds the objects of the file into `scene` in one batch (all objects, then references and
// bindings, then the create and enable hooks). Every problem is one error line
// "<file>: <JSON path>: <message>" and the rest of the scene still loads. Returns the number
// of problems, or -1 when the file cannot be read or is not JSON at all.
int load_scene_file(Scene& scene, const std::filesystem::path& path, const std::filesystem::path& prefab_dir);
int load_scene_json(Scene& scene, std::string_view json_text, std::string_view file_name,
                    const std::filesystem::path& prefab_dir);
// The same from files already read and parsed (a background load's work); prefabs it did not
// read are read from `prefab_dir` as usual.
struct SceneSource;
int load_scene_source(Scene& scene, const SceneSource& source, const std::filesystem::path& prefab_dir);

}  // namespace nw
