#include "platform/scenes/scene_loader.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/scenes/load_context.h"
#include "platform/scenes/prefab_library.h"

namespace nw {

namespace {

constexpr size_t max_prefab_depth = 8;

constexpr std::array<std::string_view, 7> placement_keys = {"name", "tag", "layer", "active", "position", "euler", "scale"};
constexpr std::array<std::string_view, 4> object_only_keys = {"id", "parent", "components", "children"};
constexpr std::array<std::string_view, 4> instance_only_keys = {"prefab", "id", "parent", "overrides"};
constexpr std::array<std::string_view, 2> override_only_keys = {"components", "add_components"};

template <size_t N>
bool is_in(const std::array<std::string_view, N>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// A value of the data and where it is written.
struct Sourced {
    const json* value = nullptr;
    FileContext* ctx = nullptr;
    std::string path;
    explicit operator bool() const { return value != nullptr; }
};

struct ComponentPlan {
    const TypeInfo* type = nullptr;
    Sourced enabled;
    std::vector<std::pair<std::string, Sourced>> fields;

    // An override replaces the value; every field loads once, from its last value.
    void set(const std::string& key, Sourced value) {
        for (auto& [k, v] : fields)
            if (k == key) {
                v = std::move(value);
                return;
            }
        fields.emplace_back(key, std::move(value));
    }
};

// One object to build: its entry with every override that reaches it applied.
struct ObjectPlan {
    SceneObject* object = nullptr;
    FileContext* ctx = nullptr;  // where its entry is written
    std::string path;
    Sourced tag, layer, active, position, euler, scale;
    Sourced parent;                   // an id, unless it is written inside its parent:
    SceneObject* enclosing = nullptr;  // the object whose "children" hold it
    std::vector<ComponentPlan> components;

    Sourced* placement(std::string_view key, Sourced& name) {
        if (key == "name") return &name;
        if (key == "tag") return &tag;
        if (key == "layer") return &layer;
        if (key == "active") return &active;
        if (key == "position") return &position;
        if (key == "euler") return &euler;
        if (key == "scale") return &scale;
        return nullptr;
    }
};

// What a prefab instance changes in the objects of its prefab.
struct OverrideEntry {
    std::string target;  // full id of the object it changes
    std::string label;   // the object's id as the instance names it
    const json* value = nullptr;
    std::string path;
    bool instance_keys = false;  // the instance entry itself: placement of the root only
    bool used = false;
};

struct OverrideLayer {
    FileContext* ctx = nullptr;  // where the instance is written
    std::vector<OverrideEntry> entries;
};

// How the entries of one file (the scene, or one prefab instance) are built.
struct Frame {
    FileContext* ctx = nullptr;
    std::vector<OverrideLayer*> layers;  // the innermost instance's first: outer ones win
    std::vector<std::string> prefabs;    // the prefabs being built, outermost first
    std::string instance_root;           // full id of the instance's root; empty for the scene
    std::string instance_id;             // the instance's id as written: its root's default name
};

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += separator;
        out += p;
    }
    return out;
}

std::string item_path(const std::string& path, size_t index) { return path + "/" + std::to_string(index); }

class SceneBuilder {
public:
    SceneBuilder(Scene& scene, LoadState& state, PrefabLibrary& prefabs)
        : scene_(scene), state_(state), prefabs_(prefabs) {}

    // Every object and component of the list, with parents, placement and fields; references
    // wait in the deferred queue.
    void build(const json& objects, FileContext& ctx) {
        Frame frame;
        frame.ctx = &ctx;
        build_list(objects, "/objects", frame, nullptr);
        link_parents();
        for (ObjectPlan& plan : plans_) finish(plan);
    }

private:
    void build_list(const json& list, const std::string& path, const Frame& frame, SceneObject* enclosing) {
        if (!list.is_array()) {
            frame.ctx->error(path, fmt::format("expected a list of objects, got {}", json_type_name(list)));
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const json& entry = list[i];
            if (!entry.is_object())
                frame.ctx->error(item_path(path, i), fmt::format("expected an object {{\"id\": ...}}, got {}", json_type_name(entry)));
            else if (entry.contains("prefab"))
                build_instance(entry, item_path(path, i), frame, enclosing);
            else
                build_object(entry, item_path(path, i), frame, enclosing);
        }
    }

    // `own_keys` with the placement keys are the keys of the entry; `allowed` lists them all.
    template <size_t N>
    void check_keys(const json& entry, const std::string& path, FileContext& ctx,
                    const std::array<std::string_view, N>& own_keys, const char* allowed, bool nested) {
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            if (is_comment_key(key)) continue;
            if (!is_in(placement_keys, key) && !is_in(own_keys, key))
                ctx.error(path + "/" + pointer_key(key), fmt::format("unknown key '{}' ({})", key, allowed));
            else if (key == "parent" && nested)
                ctx.error(path + "/parent", "an object written in \"children\" has that object as its parent");
        }
    }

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

    void build_object(const json& entry, const std::string& path, const Frame& frame, SceneObject* enclosing) {
        FileContext& ctx = *frame.ctx;
        check_keys(entry, path, ctx, object_only_keys,
                   "an object takes id, name, tag, layer, active, position, euler, scale, parent, components, children",
                   enclosing != nullptr);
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
        Sourced name;
        for (std::string_view key : placement_keys)
            if (auto it = entry.find(key); it != entry.end())
                *plan.placement(key, name) = Sourced{&*it, &ctx, path + "/" + std::string(key)};
        if (enclosing)
            plan.enclosing = enclosing;
        else if (auto it = entry.find("parent"); it != entry.end())
            plan.parent = Sourced{&*it, &ctx, path + "/parent"};
        if (auto it = entry.find("components"); it != entry.end()) {
            if (!it->is_array())
                ctx.error(path + "/components", fmt::format("expected a list of components, got {}", json_type_name(*it)));
            else
                for (size_t i = 0; i < it->size(); ++i)
                    add_component(plan.components, (*it)[i], item_path(path + "/components", i), ctx);
        }
        for (OverrideLayer* layer : frame.layers)
            for (OverrideEntry& e : layer->entries)
                if (e.target == full_id) {
                    e.used = true;
                    apply_override(plan, name, e, *layer->ctx);
                }

        std::string object_name = full_id == frame.instance_root ? frame.instance_id : *id;
        if (name && name.value->is_string())
            object_name = name.value->get<std::string>();
        else if (name)
            name.ctx->error(name.path, fmt::format("expected a string, got {}", json_type_name(*name.value)));
        SceneObject* object = scene_.create_object(object_name);
        object->set_scene_id(full_id);
        state_.add_object(full_id, *object);
        plan.object = object;
        plans_.push_back(std::move(plan));

        if (auto it = entry.find("children"); it != entry.end()) build_list(*it, path + "/children", frame, object);
    }

    void build_instance(const json& entry, const std::string& path, const Frame& frame, SceneObject* enclosing) {
        FileContext& ctx = *frame.ctx;
        check_keys(entry, path, ctx, instance_only_keys,
                   "a prefab instance takes prefab, id, name, tag, layer, active, position, euler, scale, parent, overrides",
                   enclosing != nullptr);
        const json& prefab_value = entry["prefab"];
        if (!prefab_value.is_string()) {
            ctx.error(path + "/prefab", fmt::format("expected a prefab name, got {}", json_type_name(prefab_value)));
            return;
        }
        const std::string prefab_name = prefab_value.get<std::string>();
        auto id = read_id(entry, path, ctx, "the prefab instance");
        if (!id) return;
        if (std::find(frame.prefabs.begin(), frame.prefabs.end(), prefab_name) != frame.prefabs.end()) {
            ctx.error(path + "/prefab", fmt::format("prefab '{}' contains itself ({} > {}); the instance is skipped",
                                                    prefab_name, join(frame.prefabs, " > "), prefab_name));
            return;
        }
        if (frame.prefabs.size() >= max_prefab_depth) {
            ctx.error(path + "/prefab", fmt::format("prefabs nest more than {} deep ({} > {}); the instance is skipped",
                                                    max_prefab_depth, join(frame.prefabs, " > "), prefab_name));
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
        FileContext& inner = state_.add_context(prefab->file_name, ctx.chain_at(path), scope);
        OverrideLayer layer;
        layer.ctx = &ctx;
        read_overrides(entry, path, ctx, scope, *prefab, layer);
        // The instance's own placement keys apply to the root after its overrides.
        layer.entries.push_back({root_id, prefab->root_id, &entry, path, true, false});

        Frame inner_frame;
        inner_frame.ctx = &inner;
        inner_frame.layers.push_back(&layer);
        inner_frame.layers.insert(inner_frame.layers.end(), frame.layers.begin(), frame.layers.end());
        inner_frame.prefabs = frame.prefabs;
        inner_frame.prefabs.push_back(prefab_name);
        inner_frame.instance_root = root_id;
        inner_frame.instance_id = *id;
        const size_t first = plans_.size();
        build_list(prefab->doc["objects"], "/objects", inner_frame, nullptr);

        // The root's place is the instance's: its parent, or the object it is written in.
        for (size_t i = first; i < plans_.size(); ++i)
            if (plans_[i].object->scene_id() == root_id) {
                if (enclosing)
                    plans_[i].enclosing = enclosing;
                else if (auto it = entry.find("parent"); it != entry.end())
                    plans_[i].parent = Sourced{&*it, &ctx, path + "/parent"};
                break;
            }
        for (const OverrideEntry& e : layer.entries)
            if (!e.used && !e.instance_keys)
                ctx.error(e.path, fmt::format("prefab '{}' has no object '{}'", prefab_name, e.label));
    }

    void read_overrides(const json& entry, const std::string& path, FileContext& ctx, const IdScope& scope,
                        const Prefab& prefab, OverrideLayer& layer) {
        auto it = entry.find("overrides");
        if (it == entry.end()) return;
        if (!it->is_object()) {
            ctx.error(path + "/overrides", fmt::format("expected {{\"object_id\": {{...}}, ...}}, got {}", json_type_name(*it)));
            return;
        }
        for (auto o = it->begin(); o != it->end(); ++o) {
            const std::string& key = o.key();
            if (is_comment_key(key)) continue;
            const std::string at = path + "/overrides/" + pointer_key(key);
            if (!o.value().is_object()) {
                ctx.error(at, fmt::format("expected {{\"key\": value, ...}}, got {}", json_type_name(o.value())));
                continue;
            }
            for (auto k = o.value().begin(); k != o.value().end(); ++k)
                if (!is_comment_key(k.key()) && !is_in(placement_keys, k.key()) && !is_in(override_only_keys, k.key()))
                    ctx.error(at + "/" + pointer_key(k.key()),
                              fmt::format("unknown key '{}' (an override takes name, tag, layer, active, position, "
                                          "euler, scale, components, add_components)",
                                          k.key()));
            // "" names the root, as does the root's own id.
            layer.entries.push_back({key.empty() ? scope.prefix : scope.full_id(key), key.empty() ? prefab.root_id : key,
                                     &o.value(), at, false, false});
        }
    }

    void apply_override(ObjectPlan& plan, Sourced& name, const OverrideEntry& e, FileContext& ctx) {
        const json& v = *e.value;
        for (std::string_view key : placement_keys)
            if (auto it = v.find(key); it != v.end())
                *plan.placement(key, name) = Sourced{&*it, &ctx, e.path + "/" + std::string(key)};
        if (e.instance_keys) return;
        if (auto it = v.find("components"); it != v.end()) {
            if (!it->is_object())
                ctx.error(e.path + "/components", fmt::format("expected {{\"Type\": {{...}}, ...}}, got {}", json_type_name(*it)));
            else
                for (auto c = it->begin(); c != it->end(); ++c)
                    if (!is_comment_key(c.key()))
                        override_component(plan, e.label, c.key(), c.value(), e.path + "/components/" + pointer_key(c.key()), ctx);
        }
        if (auto it = v.find("add_components"); it != v.end()) {
            if (!it->is_array())
                ctx.error(e.path + "/add_components", fmt::format("expected a list of components, got {}", json_type_name(*it)));
            else
                for (size_t i = 0; i < it->size(); ++i)
                    add_component(plan.components, (*it)[i], item_path(e.path + "/add_components", i), ctx);
        }
    }

    void override_component(ObjectPlan& plan, const std::string& label, const std::string& key, const json& fields,
                            const std::string& path, FileContext& ctx) {
        auto which = parse_type_index(key);
        if (!which) {
            ctx.error(path, fmt::format("'{}' is not a component (\"Type\" or \"Type[1]\")", key));
            return;
        }
        const TypeInfo* type = ctx.component_type(which->type_name);
        if (!type || !type->is_component) {
            ctx.error(path, fmt::format("unknown component type '{}'", which->type_name));
            return;
        }
        ComponentPlan* target = nullptr;
        size_t skip = which->index;
        for (ComponentPlan& c : plan.components)
            if (c.type->is_a(*type) && skip-- == 0) {
                target = &c;
                break;
            }
        if (!target) {
            ctx.error(path, fmt::format("'{}' has no component {} to override", label, key));
            return;
        }
        if (!fields.is_object()) {
            ctx.error(path, fmt::format("expected {{\"field\": value, ...}}, got {}", json_type_name(fields)));
            return;
        }
        for (auto f = fields.begin(); f != fields.end(); ++f) {
            const std::string& field = f.key();
            const std::string at = path + "/" + pointer_key(field);
            if (is_comment_key(field)) continue;
            if (field == "type")
                ctx.error(at, "an override cannot change a component's type");
            else if (field == "enabled")
                target->enabled = Sourced{&f.value(), &ctx, at};
            else
                target->set(field, Sourced{&f.value(), &ctx, at});
        }
    }

    void add_component(std::vector<ComponentPlan>& list, const json& entry, const std::string& path, FileContext& ctx) {
        if (!entry.is_object()) {
            ctx.error(path, fmt::format("expected a component {{\"type\": ...}}, got {}", json_type_name(entry)));
            return;
        }
        auto type_it = entry.find("type");
        if (type_it == entry.end() || !type_it->is_string()) {
            ctx.error(path, "a component needs \"type\"; it is skipped");
            return;
        }
        const std::string type_name = type_it->get<std::string>();
        const TypeInfo* type = ctx.component_type(type_name);
        if (!type) {
            ctx.error(path + "/type", fmt::format("unknown component type '{}'", type_name));
            return;
        }
        if (!type->is_component || !type->create) {
            ctx.error(path + "/type", fmt::format("'{}' is not a component that scene data can add", type_name));
            return;
        }
        ComponentPlan plan;
        plan.type = type;
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type" || is_comment_key(key)) continue;
            Sourced value{&it.value(), &ctx, path + "/" + pointer_key(key)};
            if (key == "enabled")
                plan.enabled = std::move(value);
            else
                plan.fields.emplace_back(key, std::move(value));
        }
        list.push_back(std::move(plan));
    }

    void link_parents() {
        for (ObjectPlan& plan : plans_) {
            SceneObject* parent = plan.enclosing;
            const std::string& at = plan.parent ? plan.parent.path : plan.path;
            FileContext& ctx = plan.parent ? *plan.parent.ctx : *plan.ctx;
            if (!parent && plan.parent) {
                const json& v = *plan.parent.value;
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
            for (SceneObject* p = parent; p && !cycle; p = p->parent()) cycle = p == plan.object;
            if (cycle) {
                ctx.error(at, fmt::format("parent '{}' would make '{}' its own ancestor; it stays without a parent",
                                          parent->scene_id(), plan.object->scene_id()));
                continue;
            }
            plan.object->set_parent(parent, false);
        }
    }

    static bool read_vec3(const Sourced& s, Vec3& out) {
        float a[3];
        if (!load_floats(*s.value, a, 3, 3, *s.ctx, s.path, "[x, y, z]")) return false;
        out = Vec3{a[0], a[1], a[2]};
        return true;
    }

    void finish(ObjectPlan& plan) {
        SceneObject& object = *plan.object;
        if (plan.tag) {
            if (plan.tag.value->is_string())
                object.set_tag(plan.tag.value->get<std::string>());
            else
                plan.tag.ctx->error(plan.tag.path, fmt::format("expected a string, got {}", json_type_name(*plan.tag.value)));
        }
        if (plan.layer) {
            const json& v = *plan.layer.value;
            if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 31)
                object.set_layer(v.get<int>());
            else
                plan.layer.ctx->error(plan.layer.path, fmt::format("expected a layer 0..31, got {}", v.dump()));
        }
        if (plan.active) {
            if (plan.active.value->is_boolean())
                object.set_active(plan.active.value->get<bool>());
            else
                plan.active.ctx->error(plan.active.path, fmt::format("expected true or false, got {}", json_type_name(*plan.active.value)));
        }
        Vec3 v;
        if (plan.position && read_vec3(plan.position, v)) object.transform().set_local_position(v);
        if (plan.euler && read_vec3(plan.euler, v)) object.transform().set_local_euler_angles(v);
        if (plan.scale && read_vec3(plan.scale, v)) object.transform().set_local_scale(v);

        for (const ComponentPlan& cp : plan.components) {
            Component* c = object.add_component(*cp.type);
            if (!c) continue;
            if (cp.enabled) {
                if (cp.enabled.value->is_boolean())
                    c->set_enabled(cp.enabled.value->get<bool>());
                else
                    cp.enabled.ctx->error(cp.enabled.path, fmt::format("expected true or false, got {}", json_type_name(*cp.enabled.value)));
            }
            for (const auto& [key, s] : cp.fields) {
                const FieldInfo* field = cp.type->find_field(key);
                if (!field) {
                    s.ctx->error(s.path, fmt::format("{} has no field '{}'", cp.type->name, key));
                    continue;
                }
                field->load(static_cast<Object*>(c), *s.value, *s.ctx, s.path);
            }
        }
    }

    Scene& scene_;
    LoadState& state_;
    PrefabLibrary& prefabs_;
    std::vector<ObjectPlan> plans_;  // in the order the objects were created
};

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

}  // namespace

int load_scene_json(Scene& scene, std::string_view json_text, std::string_view file_name,
                    const std::filesystem::path& prefab_dir) {
    json doc;
    std::string problem;
    if (!parse_json(json_text, doc, problem)) {
        log::errorf("{}: {}", file_name, problem);
        return -1;
    }
    LoadState state;
    FileContext& ctx = state.add_context(std::string(file_name), "", state.add_scope(IdScope{}));
    if (!doc.is_object() || !doc.contains("objects")) {
        ctx.error("", "expected {\"scene\": \"<name>\", \"objects\": [...]}");
        return state.problems();
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        if (key == "objects" || is_comment_key(key)) continue;
        const std::string expected = std::filesystem::path(file_name).stem().string();
        if (key != "scene")
            ctx.error("/" + pointer_key(key), fmt::format("unknown key '{}' (a scene file has \"scene\" and \"objects\")", key));
        else if (!it.value().is_string())
            ctx.error("/scene", fmt::format("expected the scene's name, got {}", json_type_name(it.value())));
        else if (it.value().get<std::string>() != expected)
            ctx.warning("/scene", fmt::format("the file says scene '{}', but its file name says '{}'",
                                              it.value().get<std::string>(), expected));
    }

    PrefabLibrary prefabs(prefab_dir);
    {
        BatchScope batch(scene);
        SceneBuilder builder(scene, state, prefabs);
        builder.build(doc["objects"], ctx);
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
