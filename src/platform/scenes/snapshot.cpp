#include "platform/scenes/snapshot.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace nw {

namespace {

json vec3_json(const Vec3& v) { return json::array({v.x, v.y, v.z}); }

}  // namespace

json snapshot_component(const Component& component) {
    const TypeInfo& type = component.type_info();
    json fields = json::object();
    json state = json::object();
    // Field descriptions take the component as its Object base (see FieldInfo).
    const void* self = static_cast<const Object*>(&component);
    for (const FieldInfo* f : type.all_fields()) (f->state ? state : fields)[f->name] = f->save(self);
    return {{"type", type.name},
            {"instance_id", component.instance_id()},
            {"enabled", component.enabled()},
            {"fields", std::move(fields)},
            {"state", std::move(state)}};
}

json snapshot_object(const SceneObject& object) {
    json components = json::array();
    for (const auto& c : object.all_components())
        if (c->alive()) components.push_back(snapshot_component(*c));
    const SceneObject* parent = object.parent();
    return {{"instance_id", object.instance_id()},
            {"id", object.scene_id().empty() ? json(nullptr) : json(object.scene_id())},
            {"name", object.name()},
            {"tag", object.tag()},
            {"layer", object.layer()},
            {"active", object.active_self()},
            {"active_in_hierarchy", object.active_in_hierarchy()},
            {"parent", parent ? json(parent->instance_id()) : json(nullptr)},
            {"position", vec3_json(object.transform().position())},
            {"rotation", vec3_json(object.transform().euler_angles())},
            {"components", std::move(components)}};
}

json snapshot_scene(const Scene& scene) {
    const FrameClock& clock = scene.engine().clock();
    json objects = json::array();
    for (const auto& o : scene.objects())
        if (!o->destroyed()) objects.push_back(snapshot_object(*o));
    return {{"frame", clock.frame_count()},
            {"time", clock.time()},
            {"unscaled_time", clock.unscaled_time()},
            {"time_scale", clock.time_scale()},
            {"scene", scene.name()},
            {"objects", std::move(objects)}};
}

json snapshot_scene(Engine& engine) { return snapshot_scene(engine.scene()); }

}  // namespace nw
