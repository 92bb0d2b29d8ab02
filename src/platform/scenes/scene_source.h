#pragma once
// The files of one scene read and parsed, but not built: what a background load prepares on
// its worker thread. It touches nothing but the files, so it is safe off the main thread;
// building the objects from it happens on the main thread.

#include <atomic>
#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace nw {

struct SourceFile {
    bool readable = false;
    nlohmann::json doc;         // when readable and parsed
    std::string parse_problem;  // when readable but not JSON
};

struct SceneSource {
    std::string file_name;  // "GamePlayHospital.json"
    std::filesystem::path path;
    SourceFile scene;
    // Every prefab the scene (and its prefabs) name, by prefab name; plain names only.
    std::map<std::string, SourceFile, std::less<>> prefabs;

    // Reads the scene file and, following "prefab" entries, every prefab file it needs.
    // `progress`, when given, rises towards `progress_limit` as files are read.
    static SceneSource read(const std::filesystem::path& scene_file, const std::filesystem::path& prefab_dir,
                            std::atomic<float>* progress = nullptr, float progress_limit = 0.9f);
};

SourceFile read_source_file(const std::filesystem::path& path);

}  // namespace nw
