#include "check_lints.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace nw::cli {

namespace {

std::string object_label(const SceneObject& o) { return o.scene_id().empty() ? o.name() : o.scene_id(); }

bool has_solid_collider(const SceneObject& o) {
    for (const auto& c : o.all_components())
        if (const auto* collider = dynamic_cast<const Collider*>(c.get());
            collider && collider->enabled() && !collider->is_trigger)
            return true;
    return std::any_of(o.children().begin(), o.children().end(),
                       [](const SceneObject* child) { return child->active_self() && has_solid_collider(*child); });
}

const SceneObject* object_with_id(const Scene& scene, int instance_id) {
    for (const auto& o : scene.objects())
        if (o->instance_id() == instance_id && !o->destroyed()) return o.get();
    return nullptr;
}

// The flaps a door names, by the references its "door_flaps" field holds.
std::vector<const SceneObject*> flaps_of(const Scene& scene, const Component& door, const FieldInfo& field) {
    std::vector<const SceneObject*> out;
    const nlohmann::json refs = field.save(static_cast<const Object*>(&door));
    if (!refs.is_array()) return out;
    for (const auto& ref : refs)
        if (ref.is_object() && ref.contains("object"))
            if (const SceneObject* flap = object_with_id(scene, ref["object"].get<int>())) out.push_back(flap);
    return out;
}

void check_door_flaps(const Scene& scene, const std::string& file) {
    const TypeInfo* door_type = Registry::instance().find("DoorMain");
    const FieldInfo* flaps_field = door_type ? door_type->find_field("door_flaps") : nullptr;
    if (!flaps_field) return;
    for (const auto& o : scene.objects()) {
        if (o->destroyed()) continue;
        for (const auto& c : o->all_components()) {
            if (!c->type_info().is_a(*door_type)) continue;
            for (const SceneObject* flap : flaps_of(scene, *c, *flaps_field))
                if (!has_solid_collider(*flap))
                    log::warningf("{}: door '{}': flap '{}' has no solid collider, so a player walks through the "
                                  "closed door",
                                  file, object_label(*o), object_label(*flap));
        }
    }
}

}  // namespace

void check_build_list(const std::filesystem::path& content_dir) {
    namespace fs = std::filesystem;
    const fs::path path = content_dir / "build.json";
    std::string text, problem;
    nlohmann::json doc;
    if (!read_text_file(path, text, problem) || !parse_json_limited(text, doc, problem) || !doc.is_object() ||
        !doc.contains("scenes") || !doc["scenes"].is_array())
        return;  // the engine reports a build list it cannot read
    const nlohmann::json& list = doc["scenes"];
    if (list.empty()) log::errorf("{}: /scenes: the build list is empty, so the game has no scene to start", path.string());
    std::map<std::string, size_t> first_at;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string()) continue;
        const std::string name = list[i].get<std::string>();
        if (auto [it, fresh] = first_at.emplace(name, i); !fresh)
            log::errorf("{}: /scenes/{}: '{}' is already at build position {}", path.string(), i, name, it->second);
    }
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto it = fs::directory_iterator(content_dir / "scenes", ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        if (!first_at.contains(file.stem().string()))
            log::warningf("{}: the scene '{}' is not in the build list ({}), so the game never loads it",
                          file.filename().string(), file.stem().string(), path.filename().string());
}

void check_scene(const Scene& scene, const std::string& file_name) { check_door_flaps(scene, file_name); }

}  // namespace nw::cli
