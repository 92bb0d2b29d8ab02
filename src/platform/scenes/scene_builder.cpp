/*
 * Turns the JSON entries of a scene into objects by way of a list of plans. build_list sends each
 * entry to build_object or, if it names a prefab, to build_instance, which calls build_list again
 * on the prefab's entries with a new Frame. build_object applies the overrides of the surrounding
 * instances, creates the object and appends its plan to plans_. After the whole walk, link_parents
 * and build_planned go over the plans, so both can count on the objects existing. Bad input gives
 * an error line in the FileContext it was written in and skips the part concerned, not the load.
 */
#include "platform/scenes/scene_builder.h"

#include <algorithm>
#include <array>
#include <optional>

#include <fmt/format.h>

#include "platform/core/field_codec.h"
#include "platform/core/json_read.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/scenes/load_context.h"
#include "platform/scenes/prefab_library.h"

namespace nw {

// What a prefab instance changes in the objects of its prefab.
struct SceneBuilder::OverrideEntry {
    std::string target;  // full id of the object it changes
    std::string label;   // that object's id in the prefab
    const json* value = nullptr;
    std::string path;
    bool instance_keys = false;  // the instance entry itself: placement of the root only
    bool used = false;
};

struct SceneBuilder::OverrideLayer {
    FileContext* ctx = nullptr;  // where the instance is written
    std::vector<OverrideEntry> entries;
};

// How the entries of one file (the scene, or one prefab instance) are built.
struct SceneBuilder::Frame {
    FileContext* ctx = nullptr;
    // These point to OverrideLayer locals of build_instance calls still running, so a Frame must
    // not outlive them.
    std::vector<OverrideLayer*> layers;  // the innermost instance's first: outer ones win
    std::vector<std::string> prefabs;    // the prefabs being built, outermost first
    std::string instance_root;           // full id of the instance's root; empty for the scene
    std::string instance_id;             // the instance's id as written: its root's default name
};

namespace {

// Counts the prefabs in one chain: with eight being built, an instance of a ninth inside them is
// refused.
constexpr size_t max_prefab_depth = 8;

constexpr std::array<std::string_view, 4> object_keys = {"id", "parent", "components", "children"};
constexpr std::array<std::string_view, 4> instance_keys = {"prefab", "id", "parent", "overrides"};
constexpr std::array<std::string_view, 2> override_keys = {"components", "add_components"};

template <size_t N>
bool is_in(const std::array<std::string_view, N>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += separator;
        out += p;
    }
    return out;
}

std::string item_path(const std::string& path, size_t index) { return path + "/" + std::to_string(index); }

// Each key is a placement key, one of `own_keys`, or a comment; `allowed` lists them for the
// error line.
template <size_t N>
void check_keys(const json& entry, const std::string& path, FileContext& ctx,
                const std::array<std::string_view, N>& own_keys, const char* allowed) {
    // Only reports: the caller carries on, so an entry with a misspelt key is still built from its
    // other keys.
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        if (!is_comment_key(key) && !is_in(placement_keys, key) && !is_in(own_keys, key))
            ctx.error(path + "/" + json_pointer_token(key), fmt::format("unknown key '{}' ({})", key, allowed));
    }
}

void check_not_nested_parent(const json& entry, const std::string& path, FileContext& ctx, bool nested) {
    if (nested && entry.contains("parent"))
        ctx.error(path + "/parent", "an object written in \"children\" has that object as its parent");
}

// Gives the id as written, without its scope, or nullopt after an error line in which `what` names
// the entry. Callers must then drop the entry, since objects are registered and found by id.
std::optional<std::string> read_id(const json& entry, const std::string& path, FileContext& ctx, const char* what) {
    auto it = entry.find("id");
    if (it == entry.end()) {
        ctx.error(path, fmt::format("{} needs an \"id\"; it is skipped", what));
        return std::nullopt;
    }
    if (!it->is_string() || it->get<std::string>().empty()) {
        ctx.error(path + "/id", fmt::format("expected an id, got {}; {} is skipped", it->dump(), what));
        return std::nullopt;
    }
    std::string id = it->get<std::string>();
    if (id.find('#') != std::string::npos) {
        ctx.error(path + "/id", fmt::format("an id cannot contain '#' ('{}'); {} is skipped", id, what));
        return std::nullopt;
    }
    return id;
}

}  // namespace

// Changes `plan` by one override entry (written in `ctx`).
void SceneBuilder::apply_override(ObjectPlan& plan, const OverrideEntry& e, FileContext& ctx) {
    const json& v = *e.value;
    plan.take_placement(v, e.path, ctx);
    if (e.instance_keys) return;
    // Changes to components come before the additions below, so they address what the prefab and
    // inner layers gave the object, not what this same entry adds.
    if (auto it = v.find("components"); it != v.end()) {
        if (!it->is_object())
            ctx.error(e.path + "/components",
                      fmt::format("expected {{\"Type\": {{...}}, ...}}, got {}", json_type_name(*it)));
        else
            for (auto c = it->begin(); c != it->end(); ++c)
                if (!is_comment_key(c.key()))
                    override_component(plan, e.label, c.key(), c.value(),
                                       e.path + "/components/" + json_pointer_token(c.key()), ctx);
    }
    if (auto it = v.find("add_components"); it != v.end()) {
        if (!it->is_array())
            ctx.error(e.path + "/add_components",
                      fmt::format("expected a list of components, got {}", json_type_name(*it)));
        else
            for (size_t i = 0; i < it->size(); ++i)
                add_component_entry(plan.components, (*it)[i], item_path(e.path + "/add_components", i), ctx);
    }
}

// Runs the three steps in a fixed order. Parents are linked only after the whole walk, so an entry
// may name a parent written further down. plans_ is not emptied, so a builder serves one build.
void SceneBuilder::build(const json& objects, FileContext& ctx) {
    Frame frame;
    frame.ctx = &ctx;
    build_list(objects, "/objects", frame, nullptr);
    link_parents();
    for (ObjectPlan& plan : plans_) build_planned(plan);
}

// `enclosing` is the object whose "children" this list is, or nullptr at the top of a scene or
// prefab. A bad entry still counts in the index, so paths match the file.
void SceneBuilder::build_list(const json& list, const std::string& path, const Frame& frame, SceneObject* enclosing) {
    if (!list.is_array()) {
        frame.ctx->error(path, fmt::format("expected a list of objects, got {}", json_type_name(list)));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        if (!entry.is_object())
            frame.ctx->error(item_path(path, i),
                             fmt::format("expected an object {{\"id\": ...}}, got {}", json_type_name(entry)));
        else if (entry.contains("prefab"))
            build_instance(entry, item_path(path, i), frame, enclosing);
        else
            build_object(entry, item_path(path, i), frame, enclosing);
    }
}

// Gathers the entry and its overrides in a plan before creating the object, because even the name
// may come from an override. An early return on a bad or duplicate id also drops the entry's
// children.
void SceneBuilder::build_object(const json& entry, const std::string& path, const Frame& frame,
                                SceneObject* enclosing) {
    FileContext& ctx = *frame.ctx;
    check_keys(entry, path, ctx, object_keys,
               "an object takes id, name, tag, layer, active, position, euler, scale, parent, components, children");
    check_not_nested_parent(entry, path, ctx, enclosing != nullptr);
    auto id = read_id(entry, path, ctx, "the object");
    if (!id) return;
    const std::string full_id = ctx.scope().full_id(*id);
    if (state_.has_object(full_id)) {
        ctx.error(path + "/id", fmt::format("duplicate id '{}'; this object is skipped", full_id));
        return;
    }

    ObjectPlan plan;
    plan.ctx = &ctx;
    plan.path = path;
    plan.take_placement(entry, path, ctx);
    if (enclosing)
        plan.enclosing = enclosing;
    else if (auto it = entry.find("parent"); it != entry.end())
        plan.parent = Sourced{&*it, &ctx, path + "/parent"};
    if (auto it = entry.find("components"); it != entry.end()) {
        if (!it->is_array())
            ctx.error(path + "/components", fmt::format("expected a list of components, got {}", json_type_name(*it)));
        else
            for (size_t i = 0; i < it->size(); ++i)
                add_component_entry(plan.components, (*it)[i], item_path(path + "/components", i), ctx);
    }
    // Inner layers come first: if the prefab writes layer 3, the instance nearest to it sets 5 and
    // an outer instance sets 7, the plan ends with 7. At scene level there are no layers and
    // nothing happens.
    for (OverrideLayer* layer : frame.layers)
        for (OverrideEntry& e : layer->entries)
            if (e.target == full_id) {
                e.used = true;
                apply_override(plan, e, *layer->ctx);
            }

    // The default name is the written id, except for an instance's root: instance "door_2" of a
    // prefab with root "door" gives an object called "door_2". A "name" from the entry or an
    // override replaces the default, unless it is not a string.
    std::string name = full_id == frame.instance_root ? frame.instance_id : *id;
    if (plan.name && plan.name.value->is_string())
        name = plan.name.value->get<std::string>();
    else if (plan.name)
        plan.name.ctx->error(plan.name.path,
                             fmt::format("expected a string, got {}", json_type_name(*plan.name.value)));
    SceneObject* object = scene_.create_object(name);
    object->set_scene_id(full_id);
    state_.add_object(full_id, *object);
    plan.object = object;
    // `plan` is moved from, and growing plans_ may relocate its elements, so the children are
    // handed the object pointer and not the plan.
    plans_.push_back(std::move(plan));

    if (auto it = entry.find("children"); it != entry.end()) build_list(*it, path + "/children", frame, object);
}

// Builds the prefab's entries under a scope whose prefix is the instance's full id. The checks for
// self-nesting, depth and duplicate id come before a scope or context is added, so a refused
// instance adds neither.
void SceneBuilder::build_instance(const json& entry, const std::string& path, const Frame& frame,
                                  SceneObject* enclosing) {
    FileContext& ctx = *frame.ctx;
    check_keys(entry, path, ctx, instance_keys,
               "a prefab instance takes prefab, id, name, tag, layer, active, position, euler, scale, parent, "
               "overrides");
    check_not_nested_parent(entry, path, ctx, enclosing != nullptr);
    const json& prefab_value = entry["prefab"];
    if (!prefab_value.is_string()) {
        ctx.error(path + "/prefab", fmt::format("expected a prefab name, got {}", json_type_name(prefab_value)));
        return;
    }
    const std::string prefab_name = prefab_value.get<std::string>();
    auto id = read_id(entry, path, ctx, "the prefab instance");
    if (!id) return;
    const std::string chain = join(frame.prefabs, " > ");
    // Looks only at prefabs still being built: two separate instances of one prefab are fine, but
    // "room" inside "door" inside "room" is refused.
    if (std::find(frame.prefabs.begin(), frame.prefabs.end(), prefab_name) != frame.prefabs.end()) {
        ctx.error(path + "/prefab", fmt::format("prefab '{}' contains itself ({} > {}); the instance is skipped",
                                                prefab_name, chain, prefab_name));
        return;
    }
    if (frame.prefabs.size() >= max_prefab_depth) {
        ctx.error(path + "/prefab", fmt::format("prefabs nest more than {} deep ({} > {}); the instance is skipped",
                                                max_prefab_depth, chain, prefab_name));
        return;
    }
    const Prefab* prefab = prefabs_.get(prefab_name, ctx, path);
    if (!prefab) return;
    const std::string root_id = ctx.scope().full_id(*id);
    if (state_.has_object(root_id)) {
        ctx.error(path + "/id", fmt::format("duplicate id '{}'; this prefab instance is skipped", root_id));
        return;
    }

    const IdScope& scope = state_.add_scope(IdScope{root_id, prefab->root_id, &ctx.scope()});
    OverrideLayer layer;
    layer.ctx = &ctx;
    read_overrides(entry, path, ctx, scope, layer);
    // The instance's own placement keys apply to the root after its overrides.
    layer.entries.push_back({root_id, prefab->root_id, &entry, path, true, false});

    Frame inner;
    inner.ctx = &state_.add_context(prefab->file_name, ctx.chain_at(path), scope);
    // This instance's layer goes ahead of the inherited ones, which gives the order build_object
    // relies on. Passing the outer layers on lets an outer instance change objects inside nested
    // ones.
    inner.layers.push_back(&layer);
    inner.layers.insert(inner.layers.end(), frame.layers.begin(), frame.layers.end());
    inner.prefabs = frame.prefabs;
    inner.prefabs.push_back(prefab_name);
    inner.instance_root = root_id;
    inner.instance_id = *id;
    // An index, not an iterator, because building the prefab grows plans_. The plans from here on
    // belong to this instance and those nested in it.
    const size_t first = plans_.size();
    build_list(prefab->doc["objects"], "/objects", inner, nullptr);

    // The root's place is the instance's: its parent, or the object it is written in.
    for (size_t i = first; i < plans_.size(); ++i)
        if (plans_[i].object->scene_id() == root_id) {
            // Either choice overrules a parent the prefab wrote for its root. The "parent" value
            // is kept with the outer context, so its id is looked up where the instance is
            // written, not among the prefab's ids.
            if (enclosing)
                plans_[i].enclosing = enclosing;
            else if (auto it = entry.find("parent"); it != entry.end())
                plans_[i].parent = Sourced{&*it, &ctx, path + "/parent"};
            break;
        }
    // This can only be judged now, because a target may lie in a nested prefab built during the
    // walk. The instance's own entry is exempt, as it is not a written override.
    for (const OverrideEntry& e : layer.entries)
        if (!e.used && !e.instance_keys)
            ctx.error(e.path, fmt::format("prefab '{}' has no object '{}'", prefab_name, e.label));
}

void SceneBuilder::read_overrides(const json& entry, const std::string& path, FileContext& ctx, const IdScope& scope,
                                  OverrideLayer& layer) {
    auto it = entry.find("overrides");
    if (it == entry.end()) return;
    if (!it->is_object()) {
        ctx.error(path + "/overrides",
                  fmt::format("expected {{\"object_id\": {{...}}, ...}}, got {}", json_type_name(*it)));
        return;
    }
    for (auto o = it->begin(); o != it->end(); ++o) {
        const std::string& key = o.key();
        if (is_comment_key(key)) continue;
        const std::string at = path + "/overrides/" + json_pointer_token(key);
        if (!o.value().is_object()) {
            ctx.error(at, fmt::format("expected {{\"key\": value, ...}}, got {}", json_type_name(o.value())));
            continue;
        }
        check_keys(o.value(), at, ctx, override_keys,
                   "an override takes name, tag, layer, active, position, euler, scale, components, add_components");
        // "" names the root, as does the root's own id.
        const std::string target = key.empty() ? scope.prefix : scope.full_id(key);
        // The entry keeps a pointer into the document, not a copy, so the document must stay
        // alive. In an instance with full id "d1" and root "door", the key "" gives target "d1"
        // and label "door".
        layer.entries.push_back({target, key.empty() ? scope.root_id : key, &o.value(), at, false, false});
    }
}

// Goes through the plans in creation order. An enclosing object wins over a written parent, and a
// failure leaves that object without a new parent and moves on to the next plan.
void SceneBuilder::link_parents() {
    for (ObjectPlan& plan : plans_) {
        SceneObject* parent = plan.enclosing;
        const std::string& at = plan.parent ? plan.parent.path : plan.path;
        FileContext& ctx = plan.parent ? *plan.parent.ctx : *plan.ctx;
        if (!parent && plan.parent) {
            const json& v = *plan.parent.value;
            // An explicit null means no parent and is no error; on an instance it also cancels a
            // parent written for the prefab's root.
            if (v.is_null()) continue;
            if (!v.is_string()) {
                ctx.error(at, fmt::format("expected the id of the parent, got {}", json_type_name(v)));
                continue;
            }
            parent = state_.find_object(v.get<std::string>(), ctx.scope());
            if (!parent) {
                ctx.error(at, fmt::format("unknown parent '{}'", v.get<std::string>()));
                continue;
            }
        }
        if (!parent) continue;
        bool cycle = false;
        // Walks up from the intended parent. If A names B and B names A, A is linked first; for B
        // the walk goes to A, then to B itself, and stops. An object naming itself is caught at
        // the first step.
        for (SceneObject* p = parent; p && !cycle; p = p->parent()) cycle = p == plan.object;
        if (cycle) {
            ctx.error(at, fmt::format("parent '{}' would make '{}' its own ancestor; it stays without a parent",
                                      parent->scene_id(), plan.object->scene_id()));
            continue;
        }
        // Local placement is set afterwards, as written.
        plan.object->set_parent(parent, false);
    }
}

}  // namespace nw
