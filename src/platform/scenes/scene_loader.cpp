/*
 * Loads a scene from JSON text, from a file or from sources already read. The three public
 * functions differ in how they get the parsed document and the PrefabLibrary; all end in
 * load_scene_doc, which runs SceneBuilder and then the deferred references inside one batch. Input
 * that cannot be read or parsed returns -1 before the scene is touched, while later problems are
 * counted in a LoadState.
 */
#include "platform/scenes/scene_loader.h"


#include <fmt/format.h>

#include "platform/core/engine_context.h"
#include "platform/core/field_codec.h"
#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/scenes/load_context.h"
#include "platform/scenes/prefab_library.h"
#include "platform/scenes/scene_builder.h"
#include "platform/scenes/scene_source.h"

namespace nw {

namespace {

// New components wait for the end of the batch, which runs their create and enable hooks.
class BatchScope {
public:
    explicit BatchScope(Scene& scene) : scene_(scene) { scene_.begin_batch(); }
    // Also runs when an exception unwinds the load, so the batch does not stay open.
    ~BatchScope() { scene_.end_batch(); }
    // A copy would end the same batch a second time.
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;

private:
    Scene& scene_;
};

// `expected` is the file name without its extension: "lobby.json" should say "scene": "lobby". A
// different name is only a warning, a missing "scene" passes silently, and nothing found here
// stops the load.
void check_top_keys(const json& doc, std::string_view file_name, FileContext& ctx) {
    const std::string expected = std::filesystem::path(file_name).stem().string();
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        // "$schema" names the file's JSON Schema for editors (see `nightward schema`).
        if (key == "objects" || key == "$schema" || is_comment_key(key)) continue;
        if (key != "scene")
            ctx.error("/" + json_pointer_token(key),
                      fmt::format("unknown key '{}' (a scene file has \"scene\" and \"objects\")", key));
        else if (!it.value().is_string())
            ctx.error("/scene", fmt::format("expected the scene's name, got {}", json_type_name(it.value())));
        else if (it.value().get<std::string>() != expected)
            ctx.warning("/scene", fmt::format("the file says scene '{}', but its file name says '{}'",
                                              it.value().get<std::string>(), expected));
    }
}

}  // namespace

namespace {

int load_scene_doc(Scene& scene, const json& doc, std::string_view file_name, PrefabLibrary& prefabs) {
    LoadState state(&scene.engine().assets());
    FileContext& ctx = state.add_context(std::string(file_name), "", state.add_scope(IdScope{}));
    // The lookup of "objects" below needs the key to exist. The result here is a count of
    // problems, not -1, because the text was valid JSON.
    if (!doc.is_object() || !doc.contains("objects")) {
        ctx.error("", "expected {\"scene\": \"<name>\", \"objects\": [...]}");
        return state.problems();
    }
    check_top_keys(doc, file_name, ctx);
    {
        // Every object and component first, then the references, then the hooks.
        BatchScope batch(scene);
        // The builder is a temporary, so its plans are gone before run_deferred; deferred work
        // must not point into them.
        SceneBuilder(scene, state, prefabs).build(doc["objects"], ctx);
        state.run_deferred();
    }
    return state.problems();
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
    // Has to outlive the load, since the builder keeps pointers into the prefab documents.
    PrefabLibrary prefabs(prefab_dir);
    return load_scene_doc(scene, doc, file_name, prefabs);
}

int load_scene_source(Scene& scene, const SceneSource& source, const std::filesystem::path& prefab_dir) {
    if (!source.scene.readable) {
        log::errorf("{}: cannot read the scene file ({})", source.file_name, source.path.string());
        return -1;
    }
    if (!source.scene.parse_problem.empty()) {
        log::errorf("{}: {}", source.file_name, source.scene.parse_problem);
        return -1;
    }
    // Borrows the prefab map of `source`, which therefore must stay alive and unchanged until the
    // load returns.
    PrefabLibrary prefabs(prefab_dir, &source.prefabs);
    return load_scene_doc(scene, source.scene.doc, source.file_name, prefabs);
}

int load_scene_file(Scene& scene, const std::filesystem::path& path, const std::filesystem::path& prefab_dir) {
    SceneSource source;
    source.path = path;
    source.file_name = path.filename().string();
    source.scene = read_source_file(path);
    // Prefabs are read as the instances ask for them.
    if (!source.scene.readable) {
        log::errorf("{}: cannot read the scene file ({})", source.file_name, path.string());
        return -1;
    }
    if (!source.scene.parse_problem.empty()) {
        log::errorf("{}: {}", source.file_name, source.scene.parse_problem);
        return -1;
    }
    PrefabLibrary prefabs(prefab_dir);
    return load_scene_doc(scene, source.scene.doc, source.file_name, prefabs);
}

}  // namespace nw
