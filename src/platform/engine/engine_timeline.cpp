// Frame step 1 of the engine: the scripted timeline's input and actions.

#include <fmt/format.h>

#include "platform/core/callback_guard.h"
#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/input/timeline.h"
#include "platform/ui/ui_service.h"

namespace nw {

namespace {

// "door_a", "Door A", "ward/door_a" or with a component: "door_a#DoorMain".
SceneObject* find_target_object(Scene& scene, std::string_view text) {
    if (SceneObject* o = scene.find_by_scene_id(text)) return o;
    for (auto& o : scene.objects())
        if (!o->destroyed() && o->name() == text) return o.get();
    size_t slash = text.find('/');
    if (slash == std::string_view::npos) return nullptr;
    SceneObject* root = find_target_object(scene, text.substr(0, slash));
    return root ? root->find_child(text.substr(slash + 1)) : nullptr;
}

Object* find_target(Scene& scene, std::string_view text, std::string& error) {
    size_t hash = text.find('#');
    SceneObject* object = find_target_object(scene, text.substr(0, hash));
    if (!object) {
        error = fmt::format("no object '{}' in scene '{}'", text.substr(0, hash), scene.name());
        return nullptr;
    }
    if (hash == std::string_view::npos) return object;
    std::string_view type_name = text.substr(hash + 1);
    const TypeInfo* type = Registry::instance().find(type_name);
    Component* c = type ? object->get_component(*type) : nullptr;
    if (!c) error = fmt::format("object '{}' has no component '{}'", object->name(), type_name);
    return c;
}

// The argument of a scripted call, converted for the operation, or nullopt with `error`.
std::optional<ArgValue> arg_for(const OpInfo& op, const json& v, Scene& scene, std::string& error) {
    switch (op.arg) {
        case ArgKind::None: return ArgValue{};
        case ArgKind::Int:
            if (v.is_number_integer()) return ArgValue{v.get<int>()};
            break;
        case ArgKind::Float:
            if (v.is_number()) return ArgValue{v.get<float>()};
            break;
        case ArgKind::Bool:
            if (v.is_boolean()) return ArgValue{v.get<bool>()};
            break;
        case ArgKind::String:
            if (v.is_string()) return ArgValue{v.get<std::string>()};
            break;
        case ArgKind::Enum:
            if (v.is_number_integer()) return ArgValue{v.get<int>()};
            if (v.is_string())
                if (auto value = op.enum_desc->value_of(v.get<std::string>())) return ArgValue{*value};
            break;
        case ArgKind::Object:
        case ArgKind::Component:
            if (v.is_null()) return ArgValue{Handle{}};
            if (v.is_string()) {
                Object* target = find_target(scene, v.get<std::string>(), error);
                if (!target) return std::nullopt;
                return ArgValue{target->handle()};
            }
            break;
        case ArgKind::Asset:
            if (v.is_null()) return ArgValue{static_cast<Asset*>(nullptr)};
            if (const TypeInfo* wanted = op.ref_type(); v.is_string() && wanted && wanted->load_asset) {
                std::string problem = fmt::format("no {} asset '{}'", op.arg_type, v.get<std::string>());
                if (Asset* asset = wanted->load_asset(scene.engine().assets(), v.get<std::string>(), problem))
                    return ArgValue{asset};
                error = problem;
                return std::nullopt;
            }
            break;
        case ArgKind::Other: break;
    }
    error = fmt::format("operation '{}' takes {}, got {}", op.name, op.arg_type, brief_json(v));
    return std::nullopt;
}

const OpInfo* op_for(const TypeInfo& type, const std::string& name, const json& arg) {
    const OpInfo* fallback = nullptr;
    for (const OpInfo* op : type.find_ops(name)) {
        if (!op->by_name) continue;
        bool fits = arg.is_null() ? op->arg == ArgKind::None
                                  : (arg.is_boolean() && op->arg == ArgKind::Bool) ||
                                        (arg.is_number_integer() && (op->arg == ArgKind::Int || op->arg == ArgKind::Enum)) ||
                                        (arg.is_number_float() && op->arg == ArgKind::Float) ||
                                        (arg.is_string() && (op->arg == ArgKind::String || op->arg == ArgKind::Enum ||
                                                             op->arg == ArgKind::Object || op->arg == ArgKind::Component ||
                                                             op->arg == ArgKind::Asset));
        if (fits) return op;
        if (!fallback) fallback = op;
    }
    return fallback;
}

}  // namespace

void Engine::sample_input() {
    if (timeline_) {
        const auto& actions = timeline_->advance(static_cast<int>(clock_.frame_count()), clock_.unscaled_time(), input_);
        input_.begin_frame(clock_.unscaled_delta_time());
        for (const TimelineEvent* event : actions) apply_timeline_event(*event);
    } else {
        input_.begin_frame(clock_.unscaled_delta_time());
    }
}

void Engine::apply_timeline_event(const TimelineEvent& e) {
    Scene& s = *scene_;
    auto fail = [&](const std::string& what) {
        log::errorf("timeline event {} ({}) at frame {}: {}", e.index, timeline_event_kind_name(e.kind),
                    clock_.frame_count(), what);
    };
    switch (e.kind) {
        case TimelineEventKind::TimeScale: clock_.set_time_scale(e.number); return;
        case TimelineEventKind::Log: log::info(e.target); return;
        case TimelineEventKind::Press:
        case TimelineEventKind::Hold:
        case TimelineEventKind::Axis: return;  // carried out by the timeline on the input
        default: break;
    }
    // Clicks and taps go to the user interface, which dispatches them at this frame's start.
    UiService* ui = nullptr;
    if (e.kind == TimelineEventKind::Click || e.kind == TimelineEventKind::Tap) {
        ui = service<UiService>();
        if (!ui) return fail("there is no user interface to take it");
        if (e.kind == TimelineEventKind::Tap) return ui->tap({e.vector[0], e.vector[1]});
    }
    std::string error;
    Object* target = find_target(s, e.target, error);
    if (!target) return fail(error);
    if (e.kind == TimelineEventKind::Click) {
        auto* c = dynamic_cast<Component*>(target);
        return ui->click(c ? c->object() : *static_cast<SceneObject*>(target));
    }
    auto* object = dynamic_cast<SceneObject*>(target);
    const Vec3 v{e.vector[0], e.vector[1], e.vector[2]};
    switch (e.kind) {
        case TimelineEventKind::Call: {
            auto* c = dynamic_cast<Component*>(target);
            const TypeInfo& type = c ? c->type_info() : type_of<SceneObject>();
            const OpInfo* op = op_for(type, e.op, e.arg);
            if (!op) return fail(fmt::format("{} has no operation '{}' callable by name", type.name, e.op));
            auto arg = arg_for(*op, e.arg, s, error);
            if (!arg) return fail(error);
            guarded(target, op->name.c_str(), [&] { op->call(*target, *arg); });
            return;
        }
        case TimelineEventKind::SetPosition:
        case TimelineEventKind::SetEuler:
        case TimelineEventKind::LookAt:
        case TimelineEventKind::SetActive:
        case TimelineEventKind::Destroy:
            if (!object) return fail("the target must be an object, not a component");
            break;
        default: return;
    }
    switch (e.kind) {
        case TimelineEventKind::SetPosition: object->transform().set_position(v); break;
        case TimelineEventKind::SetEuler: object->transform().set_euler_angles(v); break;
        case TimelineEventKind::LookAt: object->transform().look_at(v, Vec3{0, 1, 0}); break;
        case TimelineEventKind::SetActive: object->set_active(e.flag); break;
        case TimelineEventKind::Destroy: s.destroy(*object); break;
        default: break;
    }
}

}  // namespace nw
