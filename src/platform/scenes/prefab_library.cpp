#include "platform/scenes/prefab_library.h"

#include <fmt/format.h>

#include "platform/core/field_codec.h"
#include "platform/core/json_read.h"
#include "platform/scenes/build_list.h"
#include "platform/scenes/load_context.h"

namespace nw {

const Prefab* PrefabLibrary::get(std::string_view name, FileContext& at, const std::string& path) {
    if (!BuildList::is_plain_name(name)) {
        at.error(path + "/prefab",
                 fmt::format("'{}' is not a prefab name (letters, digits, '_' and '-', never a path)", name));
        return nullptr;
    }
    auto it = cache_.find(name);
    if (it == cache_.end()) it = cache_.emplace(std::string(name), read(name, at, path)).first;
    else if (!it->second)
        at.error(path + "/prefab", fmt::format("prefab '{}' cannot be used (see its first error)", name));
    return it->second.get();
}

std::unique_ptr<Prefab> PrefabLibrary::read(std::string_view name, FileContext& at, const std::string& path) {
    auto prefab = std::make_unique<Prefab>();
    prefab->name = std::string(name);
    prefab->file_name = prefab->name + ".json";
    const auto file = dir_ / prefab->file_name;
    SourceFile source;
    if (preloaded_) {
        auto found = preloaded_->find(name);
        source = found != preloaded_->end() ? found->second : read_source_file(file);
    } else {
        source = read_source_file(file);
    }
    if (!source.readable) {
        at.error(path + "/prefab", fmt::format("no prefab '{}' ({} cannot be read)", name, file.string()));
        return nullptr;
    }

    // Problems with the file itself are named by the prefab file and the instance that uses it.
    FileContext file_ctx(at.state(), prefab->file_name, at.chain_at(path), at.scope());
    if (!source.parse_problem.empty()) {
        file_ctx.error("", source.parse_problem);
        return nullptr;
    }
    prefab->doc = std::move(source.doc);
    const json& doc = prefab->doc;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        file_ctx.error("", "expected {\"prefab\": \"<name>\", \"objects\": [...]}");
        return nullptr;
    }
    for (auto item = doc.begin(); item != doc.end(); ++item) {
        const std::string& key = item.key();
        if (key == "objects" || key == "$schema" || is_comment_key(key)) continue;
        if (key != "prefab")
            file_ctx.error("/" + json_pointer_token(key),
                           fmt::format("unknown key '{}' (a prefab file has \"prefab\" and \"objects\")", key));
        else if (!item.value().is_string())
            file_ctx.error("/prefab", fmt::format("expected the prefab's name, got {}", json_type_name(item.value())));
        else if (item.value().get<std::string>() != name)
            file_ctx.warning("/prefab", fmt::format("the file says prefab '{}', but it is prefab '{}'",
                                                    item.value().get<std::string>(), name));
    }

    // The root is the one top-level entry without a parent.
    const json& objects = doc["objects"];
    int roots = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        const json& entry = objects[i];
        if (!entry.is_object() || entry.contains("parent")) continue;
        if (++roots > 1) continue;
        const json* id = entry.contains("id") ? &entry["id"] : nullptr;
        if (!id || !id->is_string() || id->get<std::string>().empty()) {
            file_ctx.error(fmt::format("/objects/{}", i), "the root object needs an \"id\"");
            return nullptr;
        }
        prefab->root_id = id->get<std::string>();
    }
    if (roots != 1) {
        file_ctx.error("/objects", fmt::format("a prefab has exactly one root object (an entry without \"parent\"), "
                                               "this one has {}", roots));
        return nullptr;
    }
    return prefab;
}

}  // namespace nw
