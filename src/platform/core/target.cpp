/*
 * Turns a text into an object, a component or one of their values in a given scene.
 * read_target_value splits the value's name off the end and hands the rest to find_target, which
 * tries the class-wide instances first, then find_object, and looks up a component when a '#'
 * follows. Failure comes back as nullptr or nullopt with the reason in `error`; on success `error`
 * keeps what it held, so callers test the result and not the text.
 */
#include "platform/core/target.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/component.h"
#include "platform/core/notification.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace nw {

namespace {

using nlohmann::json;

constexpr std::string_view instance_suffix = ".Instance";

// The whole text is tried as an id and then as a name before it is split, so an object whose own
// name holds a '/' wins over a path. For ward/door_a the split is at 4: ward goes through this
// function once more and find_child gets door_a.
SceneObject* find_object(Scene& scene, std::string_view text) {
    if (SceneObject* o = scene.find_by_scene_id(text)) return o;
    for (auto& o : scene.objects())
        if (!o->destroyed() && o->name() == text) return o.get();
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return nullptr;
    SceneObject* root = find_object(scene, text.substr(0, slash));
    return root ? root->find_child(text.substr(slash + 1)) : nullptr;
}

json vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }

// The values every object has, beside its components' fields.
std::optional<json> object_value(const SceneObject& o, std::string_view name) {
    if (name == "active") return json(o.active_self());
    if (name == "active_in_hierarchy") return json(o.active_in_hierarchy());
    if (name == "name") return json(o.name());
    if (name == "tag") return json(o.tag());
    if (name == "layer") return json(o.layer());
    if (name == "position") return vec(o.transform().position());
    if (name == "rotation") return vec(o.transform().euler_angles());
    if (name == "local_position") return vec(o.transform().local_position());
    if (name == "local_rotation") return vec(o.transform().local_euler_angles());
    if (name == "local_scale") return vec(o.transform().local_scale());
    return std::nullopt;
}

}  // namespace

std::vector<std::pair<std::string, Object*>> single_instances() {
    std::vector<std::pair<std::string, Object*>> out;
    for (const SingleInstanceSlot& slot : single_instance_slots())
        out.emplace_back(std::string(slot.type_name()) + std::string(instance_suffix), slot.get());
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

Object* find_target(Scene& scene, std::string_view text, std::string& error) {
    // A '#' rules the instance form out. A suffixed text that matches no slot goes on to the
    // object lookup, while a matching slot that is empty or belongs to another scene ends the
    // search with an error.
    if (text.ends_with(instance_suffix) && text.find('#') == std::string_view::npos) {
        for (const SingleInstanceSlot& slot : single_instance_slots()) {
            if (std::string(slot.type_name()) + std::string(instance_suffix) != text) continue;
            Object* target = slot.get();
            // An instance left over from an ended scene counts as absent.
            auto* c = dynamic_cast<Component*>(target);
            if (c && &c->scene() == &scene) return target;
            error = fmt::format("{} is not set in scene '{}'", text, scene.name());
            return nullptr;
        }
    }
    const size_t hash = text.find('#');
    SceneObject* object = find_object(scene, text.substr(0, hash));
    if (!object) {
        error = fmt::format("no object '{}' in scene '{}'", text.substr(0, hash), scene.name());
        return nullptr;
    }
    if (hash == std::string_view::npos) return object;
    const std::string_view type_name = text.substr(hash + 1);
    const TypeInfo* type = Registry::instance().find(type_name);
    Component* c = type ? object->get_component(*type) : nullptr;
    if (!c) error = fmt::format("object '{}' has no component '{}'", object->name(), type_name);
    return c;
}

std::optional<json> read_target_value(Scene& scene, std::string_view text, std::string& error) {
    // The value's name follows the target: after "#Type." or ".Instance.", else after the last '.'.
    size_t dot = std::string_view::npos;
    // door_a#DoorMain.door_state has its '#' at 6 and the next dot at 15, so dots in the object's
    // name do no harm.
    if (const size_t hash = text.find('#'); hash != std::string_view::npos) {
        dot = text.find('.', hash);
    } else if (const size_t at = text.find(std::string(instance_suffix) + "."); at != std::string_view::npos) {
        // In CommonScript.Instance.current_language the suffix starts at 12 and is 9 long, which
        // puts the dot at 21. With no dot after the suffix this branch is not taken, and Instance
        // itself is read as the value's name.
        dot = at + instance_suffix.size();
    } else {
        dot = text.rfind('.');
    }
    if (dot == std::string_view::npos || dot + 1 >= text.size()) {
        error = fmt::format("'{}' names no value (write target.field)", text);
        return std::nullopt;
    }
    const std::string_view field_name = text.substr(dot + 1);
    Object* target = find_target(scene, text.substr(0, dot), error);
    if (!target) return std::nullopt;
    if (auto* c = dynamic_cast<Component*>(target)) {
        // Answered before the type's own fields, so a field with this name would be hidden.
        if (field_name == "enabled") return json(c->enabled());
        if (const FieldInfo* f = c->type_info().find_field(field_name)) return f->save(static_cast<const Object*>(c));
        error = fmt::format("{} has no field '{}'", c->type_info().name, field_name);
        return std::nullopt;
    }
    // find_target returns a Component or a SceneObject, so what failed the cast above is an
    // object.
    auto* object = static_cast<SceneObject*>(target);
    if (auto value = object_value(*object, field_name)) return value;
    error = fmt::format("object '{}' has no value '{}' (active, position, rotation, local_position, ...)",
                        object->name(), field_name);
    return std::nullopt;
}

}  // namespace nw
