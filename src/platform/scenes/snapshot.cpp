/*
 * Turns a running scene into one JSON document by walking its objects, their components and each
 * component's registered fields, leaving out destroyed objects and components that are not alive.
 * The scene-level function adds clock values, store entries, single instances, loaded materials
 * and engine-wide settings, then hands the document to the engine's services for their own parts.
 * The object and component functions also work alone and give the same entries as in the full
 * document.
 */
#include "platform/scenes/snapshot.h"

#include "platform/core/asset_library.h"
#include "platform/core/component.h"
#include "platform/core/engine_context.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/target.h"
#include "platform/input/input.h"
#include "platform/store/settings_store.h"
#include "platform/time/frame_clock.h"

namespace nw {

namespace {

json vec3_json(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
json quat_json(const Quat& q) { return json::array({q.x, q.y, q.z, q.w}); }

// Every key of the settings store and its value.
json store_json(const SettingsStore& store) {
    // Starting from an explicit object makes an empty store come out as {}; a default json value
    // would be null.
    json out = json::object();
    for (const auto& [key, value] : store.entries()) out[key] = value;
    return out;
}

// The class-wide single instances, as references; an instance from another scene (or none)
// is null.
json instances_json(const Scene& scene) {
    json out = json::object();
    for (const auto& [name, target] : single_instances()) {
        // The cast also gives null for a null target and for one that is not a Component, so the
        // name stays in the output with a null value.
        const auto* c = dynamic_cast<const Component*>(target);
        out[name] = c && &c->scene() == &scene ? save_reference(c) : json(nullptr);
    }
    return out;
}

// The shared material assets loaded so far, by name, with their fields (colours among them).
json materials_json(EngineContext& engine) {
    json out = json::object();
    const TypeInfo* type = Registry::instance().find("Material");
    // Without a registered Material type the result is an empty object, so readers of "materials"
    // find an object either way.
    if (!type) return out;
    for (const Asset* asset : engine.assets().loaded(type->name)) {
        json fields = json::object();
        for (const FieldInfo* f : type->all_fields()) fields[f->name] = f->save(asset);
        // Assets are keyed by name, so of two loaded materials with the same name only the later
        // one stays.
        out[asset->name()] = std::move(fields);
    }
    return out;
}

const char* cursor_lock_name(Input::CursorLock lock) {
    switch (lock) {
        case Input::CursorLock::None: return "None";
        case Input::CursorLock::Locked: return "Locked";
        case Input::CursorLock::Confined: return "Confined";
    }
    // Reached only by a value outside the three cases. As the switch has no default, a compiler
    // with switch warnings on can point out an enumerator added later.
    return "None";
}

// What is global to the engine and survives scene changes.
json globals_json(EngineContext& engine) {
    return {{"time_scale", engine.clock().time_scale()},
            {"audio_volume", engine.audio_volume()},
            {"audio_paused", engine.audio_paused()},
            {"quality_level", engine.quality_level()},
            {"screen_size", json::array({engine.screen_width(), engine.screen_height()})},
            {"cursor_lock", cursor_lock_name(engine.input().cursor_lock)},
            {"cursor_visible", engine.input().cursor_visible}};
}

}  // namespace

json snapshot_component(const Component& component) {
    const TypeInfo& type = component.type_info();
    json fields = json::object();
    json state = json::object();
    // Field descriptions take the component as its Object base (see FieldInfo).
    const void* self = static_cast<const Object*>(&component);
    // Each field lands in exactly one of the two objects, chosen by its state flag. A void pointer
    // keeps no type, so self has to be converted to Object beforehand; the address of the Object
    // part may differ from that of the component.
    for (const FieldInfo* f : type.all_fields()) (f->state ? state : fields)[f->name] = f->save(self);
    return {{"type", type.name},
            {"instance_id", component.instance_id()},
            {"enabled", component.enabled()},
            {"fields", std::move(fields)},
            {"state", std::move(state)}};
}

json snapshot_object(const SceneObject& object) {
    // An object with no live components gets an empty array, not null.
    json components = json::array();
    for (const auto& c : object.all_components())
        if (c->alive()) components.push_back(snapshot_component(*c));
    const SceneObject* parent = object.parent();
    // Children are not nested here: "parent" holds the parent's instance_id, and a reader rebuilds
    // the hierarchy from these ids. "id" and "parent" are null when there is none, so the keys are
    // the same for every object.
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
            {"quaternion", quat_json(object.transform().rotation())},
            {"local_position", vec3_json(object.transform().local_position())},
            {"local_rotation", vec3_json(object.transform().local_euler_angles())},
            {"local_quaternion", quat_json(object.transform().local_rotation())},
            {"local_scale", vec3_json(object.transform().local_scale())},
            {"components", std::move(components)}};
}

json snapshot_scene(const Scene& scene) {
    EngineContext& engine = scene.engine();
    const FrameClock& clock = engine.clock();
    json objects = json::array();
    for (const auto& o : scene.objects())
        if (!o->destroyed()) objects.push_back(snapshot_object(*o));
    // "screen" starts as null so that the key exists even when no service fills it. The services
    // run after this, so they see the finished document and can replace its keys. The time scale
    // is written here and again under "globals", from the same clock.
    json snapshot = {{"frame", clock.frame_count()},
                     {"time", clock.time()},
                     {"unscaled_time", clock.unscaled_time()},
                     {"time_scale", clock.time_scale()},
                     {"scene", scene.name()},
                     {"objects", std::move(objects)},
                     {"screen", nullptr},
                     {"store", store_json(engine.store())},
                     {"instances", instances_json(scene)},
                     {"materials", materials_json(engine)},
                     {"globals", globals_json(engine)}};
    // The services add what they own (the user interface fills "screen").
    for (FrameService* service : engine.services()) service->add_to_snapshot(snapshot);
    return snapshot;
}

json snapshot_scene(EngineContext& engine) { return snapshot_scene(engine.scene()); }

}  // namespace nw
