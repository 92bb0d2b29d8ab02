/*
 * Loads a scene's JSON and the JSON of the prefabs it names, directly or through other prefabs,
 * without building any object. Names found in the scene's objects go onto a stack; each name taken
 * off it is read once, and its own objects are searched for more. A file that cannot be read or
 * parsed is recorded in its own SourceFile and does not stop the walk.
 */
#include "platform/scenes/scene_source.h"
#include "platform/core/json_read.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/scenes/build_list.h"
#include "platform/scenes/load_context.h"

namespace nw {

SourceFile read_source_file(const std::filesystem::path& path) {
    SourceFile file;
    if (!std::ifstream(path, std::ios::binary)) return file;
    file.readable = true;
    std::string text;
    // A failure here leaves readable set, so a file that opens but does not parse differs from one
    // that does not open.
    if (!read_text_file(path, text, file.parse_problem) || !parse_json(text, file.doc, file.parse_problem))
        file.doc = nullptr;
    return file;
}

namespace {

// Prefab names written anywhere in an object list, children and nested lists included.
void collect_prefab_names(const nlohmann::json& value, std::vector<std::string>& out) {
    if (value.is_object()) {
        auto it = value.find("prefab");
        if (it != value.end() && it->is_string()) out.push_back(it->get<std::string>());
        for (const auto& item : value) collect_prefab_names(item, out);
    } else if (value.is_array()) {
        for (const auto& item : value) collect_prefab_names(item, out);
    }
}

}  // namespace

SceneSource SceneSource::read(const std::filesystem::path& scene_file, const std::filesystem::path& prefab_dir,
                              std::atomic<float>* progress, float progress_limit) {
    SceneSource source;
    source.path = scene_file;
    source.file_name = scene_file.filename().string();
    source.scene = read_source_file(scene_file);
    size_t files_read = 1;
    auto report = [&](size_t still_to_read) {
        if (!progress) return;
        // Rises with every file; the share left for unknown files shrinks as they are found.
        float done = static_cast<float>(files_read) / static_cast<float>(files_read + still_to_read + 1);
        // With one file read, three names pending and a limit of 0.9, done is 1 / (1 + 3 + 1) =
        // 0.2 and value 0.18.
        float value = progress_limit * done;
        // A file that names many prefabs can lower done, so only a larger value is stored.
        if (value > progress->load()) progress->store(value);
    };

    std::vector<std::string> pending;
    if (source.scene.readable && !source.scene.doc.is_null()) {
        // A prefab file's own "prefab" key is its name: only its objects name others.
        collect_prefab_names(source.scene.doc.contains("objects") ? source.scene.doc["objects"] : nlohmann::json(),
                             pending);
    }
    report(pending.size());
    while (!pending.empty()) {
        std::string name = std::move(pending.back());
        pending.pop_back();
        // Skipping names already in the map also ends the walk when prefabs name each other in a
        // circle.
        if (!BuildList::is_plain_name(name) || source.prefabs.count(name)) continue;
        SourceFile& prefab = source.prefabs[name] = read_source_file(prefab_dir / (name + ".json"));
        ++files_read;
        if (prefab.readable && prefab.doc.is_object() && prefab.doc.contains("objects"))
            collect_prefab_names(prefab.doc["objects"], pending);
        report(pending.size());
    }
    if (progress && progress->load() < progress_limit) progress->store(progress_limit);
    return source;
}

}  // namespace nw
