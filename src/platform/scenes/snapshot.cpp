#include "platform/scenes/snapshot.h"

#include "platform/core/component.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/target.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui_service.h"

namespace nw {

namespace {

json vec3_json(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
json rect_json(const Rect& r) { return json::array({r.x, r.y, r.width, r.height}); }
json color_json(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }
json id_json(int instance_id) { return instance_id ? json(instance_id) : json(nullptr); }
json quat_json(const Quat& q) { return json::array({q.x, q.y, q.z, q.w}); }

// Every key of the settings store and its value.
json store_json(const SettingsStore& store) {
    json out = json::object();
    for (const auto& [key, value] : store.entries()) out[key] = value;
    return out;
}

// The class-wide single instances, as references; an instance from another scene (or none)
// is null.
json instances_json(const Scene& scene) {
    json out = json::object();
    for (const auto& [name, target] : single_instances()) {
        const auto* c = dynamic_cast<const Component*>(target);
        out[name] = c && &c->scene() == &scene ? save_reference(c) : json(nullptr);
    }
    return out;
}

// The shared material assets loaded so far, by name, with their fields (colours among them).
json materials_json(Engine& engine) {
    json out = json::object();
    const TypeInfo* type = Registry::instance().find("Material");
    if (!type) return out;
    for (const Asset* asset : engine.assets().loaded(type->name)) {
        json fields = json::object();
        for (const FieldInfo* f : type->all_fields()) fields[f->name] = f->save(asset);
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
    return "None";
}

// What is global to the engine and survives scene changes.
json globals_json(Engine& engine) {
    return {{"time_scale", engine.clock().time_scale()},
            {"audio_volume", engine.audio_volume()},
            {"audio_paused", engine.audio_paused()},
            {"quality_level", engine.quality_level()},
            {"screen_size", json::array({engine.screen_width(), engine.screen_height()})},
            {"cursor_lock", cursor_lock_name(engine.input().cursor_lock)},
            {"cursor_visible", engine.input().cursor_visible}};
}

json lines_json(const PictureItem& item) {
    json lines = json::array();
    for (const PictureLine& l : item.lines) lines.push_back(l.text);
    return lines;
}

json text_json(const PictureItem& t) {
    return {{"object", id_json(t.object)},
            {"text", t.text},
            {"rect", rect_json(t.rect)},
            {"color", color_json(t.color)},
            {"font_size", t.font_size},
            {"lines", lines_json(t)}};
}

json image_json(const PictureItem& i) {
    return {{"object", id_json(i.object)},
            {"rect", rect_json(i.rect)},
            {"color", color_json(i.color)},
            {"fill", i.fill},
            {"sprite", i.sprite.empty() ? json(nullptr) : json(i.sprite)}};
}

json box_json(const PictureItem& b) {
    return {{"rect", rect_json(b.rect)},
            {"text", b.text},
            {"color", color_json(b.color)},
            {"text_color", color_json(b.text_color)},
            {"lines", lines_json(b)}};
}

// The last picture of the user interface: screen items in drawing order, grouped by kind,
// then each world-space canvas with its own items.
json screen_json(const UiPicture& p) {
    json texts = json::array(), images = json::array(), boxes = json::array(), world = json::array();
    for (const PictureWorldCanvas& c : p.world_canvases)
        world.push_back({{"object", c.object},
                         {"position", vec3_json(c.position)},
                         {"rotation", vec3_json(c.rotation)},
                         {"scale", vec3_json(c.scale)},
                         {"rect", rect_json(c.rect)},
                         {"texts", json::array()},
                         {"images", json::array()}});
    for (const PictureItem& item : p.items) {
        const bool on_world = item.world_canvas >= 0 && static_cast<size_t>(item.world_canvas) < world.size();
        json& into_texts = on_world ? world[static_cast<size_t>(item.world_canvas)]["texts"] : texts;
        json& into_images = on_world ? world[static_cast<size_t>(item.world_canvas)]["images"] : images;
        switch (item.kind) {
            case PictureItem::Kind::Text: into_texts.push_back(text_json(item)); break;
            case PictureItem::Kind::Image: into_images.push_back(image_json(item)); break;
            case PictureItem::Kind::Box: boxes.push_back(box_json(item)); break;
        }
    }
    return {{"frame", p.frame},
            {"width", p.screen_width},
            {"height", p.screen_height},
            {"selected", id_json(p.selected)},
            {"texts", std::move(texts)},
            {"images", std::move(images)},
            {"boxes", std::move(boxes)},
            {"world_canvases", std::move(world)}};
}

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
            {"quaternion", quat_json(object.transform().rotation())},
            {"local_position", vec3_json(object.transform().local_position())},
            {"local_rotation", vec3_json(object.transform().local_euler_angles())},
            {"local_quaternion", quat_json(object.transform().local_rotation())},
            {"local_scale", vec3_json(object.transform().local_scale())},
            {"components", std::move(components)}};
}

json snapshot_scene(const Scene& scene) {
    Engine& engine = scene.engine();
    const FrameClock& clock = engine.clock();
    json objects = json::array();
    for (const auto& o : scene.objects())
        if (!o->destroyed()) objects.push_back(snapshot_object(*o));
    const UiService* ui = engine.service<UiService>();
    json snapshot = {{"frame", clock.frame_count()},
                     {"time", clock.time()},
                     {"unscaled_time", clock.unscaled_time()},
                     {"time_scale", clock.time_scale()},
                     {"scene", scene.name()},
                     {"objects", std::move(objects)},
                     {"screen", ui ? screen_json(ui->picture()) : json(nullptr)},
                     {"store", store_json(engine.store())},
                     {"instances", instances_json(scene)},
                     {"materials", materials_json(engine)},
                     {"globals", globals_json(engine)}};
    for (FrameService* service : engine.services()) service->add_to_snapshot(snapshot);
    return snapshot;
}

json snapshot_scene(Engine& engine) { return snapshot_scene(engine.scene()); }

}  // namespace nw
