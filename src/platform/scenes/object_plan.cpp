#include "platform/scenes/object_plan.h"
#include "platform/core/json_read.h"

#include <fmt/format.h>

#include "platform/core/field_codec.h"
#include "platform/core/scene_object.h"
#include "platform/scenes/load_context.h"

namespace nw {

void ComponentPlan::set(const std::string& key, Sourced value) {
    for (auto& [k, v] : fields)
        if (k == key) {
            v = std::move(value);
            return;
        }
    fields.emplace_back(key, std::move(value));
}

Sourced& ObjectPlan::placement(std::string_view key) {
    if (key == "tag") return tag;
    if (key == "layer") return layer;
    if (key == "active") return active;
    if (key == "position") return position;
    if (key == "euler") return euler;
    if (key == "scale") return scale;
    return name;
}

void ObjectPlan::take_placement(const json& entry, const std::string& path, FileContext& ctx) {
    for (std::string_view key : placement_keys)
        if (auto it = entry.find(key); it != entry.end())
            placement(key) = Sourced{&*it, &ctx, path + "/" + std::string(key)};
}

void add_component_entry(std::vector<ComponentPlan>& list, const json& entry, const std::string& path,
                         FileContext& ctx) {
    if (!entry.is_object()) {
        ctx.error(path, fmt::format("expected a component {{\"type\": ...}}, got {}", json_type_name(entry)));
        return;
    }
    // A component whose own field is called "type" names its component type with "component".
    const char* type_key = entry.contains("component") ? "component" : "type";
    auto type_it = entry.find(type_key);
    if (type_it == entry.end() || !type_it->is_string()) {
        ctx.error(path, "a component needs \"type\" (or \"component\"); it is skipped");
        return;
    }
    const std::string type_name = type_it->get<std::string>();
    const std::string type_path = path + "/" + type_key;
    const TypeInfo* type = ctx.component_type(type_name);
    if (!type) {
        ctx.error(type_path, fmt::format("unknown component type '{}'", type_name));
        return;
    }
    if (!type->is_component || !type->create) {
        ctx.error(type_path, fmt::format("'{}' is not a component that scene data can add", type_name));
        return;
    }
    ComponentPlan plan;
    plan.type = type;
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        if (key == type_key || is_comment_key(key)) continue;
        Sourced value{&it.value(), &ctx, path + "/" + json_pointer_token(key)};
        if (key == "enabled")
            plan.enabled = std::move(value);
        else
            plan.fields.emplace_back(key, std::move(value));
    }
    list.push_back(std::move(plan));
}

void override_component(ObjectPlan& plan, std::string_view label, const std::string& key, const json& fields,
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
        if (is_comment_key(field)) continue;
        Sourced value{&f.value(), &ctx, path + "/" + json_pointer_token(field)};
        if (field == "type" && !target->type->find_field("type"))
            ctx.error(value.path, "an override cannot change a component's type");
        else if (field == "enabled")
            target->enabled = std::move(value);
        else
            target->set(field, std::move(value));
    }
}

namespace {

void expected(const Sourced& s, std::string_view what) {
    s.ctx->error(s.path, fmt::format("expected {}, got {}", what, json_type_name(*s.value)));
}

bool read_vec3(const Sourced& s, Vec3& out) {
    float a[3];
    if (!load_floats(*s.value, a, 3, 3, *s.ctx, s.path, "[x, y, z]")) return false;
    out = Vec3{a[0], a[1], a[2]};
    return true;
}

}  // namespace

void build_planned(ObjectPlan& plan) {
    SceneObject& object = *plan.object;
    if (plan.tag) {
        if (plan.tag.value->is_string())
            object.set_tag(plan.tag.value->get<std::string>());
        else
            expected(plan.tag, "a string");
    }
    if (plan.layer) {
        const json& v = *plan.layer.value;
        if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 31)
            object.set_layer(v.get<int>());
        else
            plan.layer.ctx->error(plan.layer.path, fmt::format("expected a layer 0..31, got {}", brief_json(v)));
    }
    if (plan.active) {
        if (plan.active.value->is_boolean())
            object.set_active(plan.active.value->get<bool>());
        else
            expected(plan.active, "true or false");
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
                expected(cp.enabled, "true or false");
        }
        for (const auto& [key, s] : cp.fields) {
            const FieldInfo* field = cp.type->find_field(key);
            if (!field)
                s.ctx->error(s.path, fmt::format("{} has no field '{}'", cp.type->name, key));
            else
                field->load(static_cast<Object*>(c), *s.value, *s.ctx, s.path);
        }
    }
}

}  // namespace nw
