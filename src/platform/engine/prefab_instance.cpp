#include "platform/engine/prefab_instance.h"

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/scenes/scene_loader.h"

namespace nw {

SceneObject* instantiate_prefab(Scene& scene, std::string_view name) {
    // Each copy gets an id of its own, so the root is found again and the ids inside the copy
    // ("<root id>/<their id>") do not meet those of an earlier copy.
    static unsigned long long copies = 0;
    const std::string id = fmt::format("{}@copy{}", name, ++copies);
    json instance = json::object();
    instance["prefab"] = std::string(name);
    instance["id"] = id;
    json doc = json::object();
    doc["objects"] = json::array({instance});
    const std::filesystem::path prefab_dir = scene.engine().config().content_dir / "prefabs";
    load_scene_json(scene, doc.dump(), fmt::format("copy of prefab '{}'", name), prefab_dir);
    return scene.find_by_scene_id(id);
}

}  // namespace nw
