#include "platform/scenes/scene_loader.h"

#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/scenes/load_context.h"
#include "platform/scenes/prefab_library.h"
#include "platform/scenes/scene_builder.h"

namespace nw {

namespace {

// New components wait for the end of the batch, which runs their create and enable hooks.
class BatchScope {
public:
    explicit BatchScope(Scene& scene) : scene_(scene) { scene_.begin_batch(); }
    ~BatchScope() { scene_.end_batch(); }
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;

private:
    Scene& scene_;
};

void check_top_keys(const json& doc, std::string_view file_name, FileContext& ctx) {
    const std::string expected = std::filesystem::path(file_name).stem().string();
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        if (key == "objects" || is_comment_key(key)) continue;
        if (key != "scene")
            ctx.error("/" + pointer_key(key),
                      fmt::format("unknown key '{}' (a scene file has \"scene\" and \"objects\")", key));
        else if (!it.value().is_string())
            ctx.error("/scene", fmt::format("expected the scene's name, got {}", json_type_name(it.value())));
        else if (it.value().get<std::string>() != expected)
            ctx.warning("/scene", fmt::format("the file says scene '{}', but its file name says '{}'",
                                              it.value().get<std::string>(), expected));
    }
}

}  // namespace

int load_scene_json(Scene& scene, std::string_view json_text, std::string_view file_name,
                    const std::filesystem::path& prefab_dir) {
    json doc;
    std::string problem;
    if (!parse_json(json_text, doc, problem)) {
        log::errorf("{}: {}", file_name, problem);
        return -1;
    }
    LoadState state(&scene.engine().assets());
    FileContext& ctx = state.add_context(std::string(file_name), "", state.add_scope(IdScope{}));
    if (!doc.is_object() || !doc.contains("objects")) {
        ctx.error("", "expected {\"scene\": \"<name>\", \"objects\": [...]}");
        return state.problems();
    }
    check_top_keys(doc, file_name, ctx);

    PrefabLibrary prefabs(prefab_dir);
    {
        // Every object and component first, then the references, then the hooks.
        BatchScope batch(scene);
        SceneBuilder(scene, state, prefabs).build(doc["objects"], ctx);
        state.run_deferred();
    }
    return state.problems();
}

int load_scene_file(Scene& scene, const std::filesystem::path& path, const std::filesystem::path& prefab_dir) {
    const std::string file_name = path.filename().string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::errorf("{}: cannot read the scene file ({})", file_name, path.string());
        return -1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return load_scene_json(scene, text, file_name, prefab_dir);
}

}  // namespace nw
