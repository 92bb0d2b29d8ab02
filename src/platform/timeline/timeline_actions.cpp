/*
 * Carries out the events that a timeline yields for the current frame. One function advances the
 * timeline and starts the input frame, then hands each due event to the other, which finds the
 * target and acts on it directly or runs a scripted operation. For a scripted call, an overload is
 * picked by scoring the JSON values, and only then are the values converted to the parameter
 * types. Failures travel back as text in a shared error string and end as a logged line naming the
 * event, so later events still run.
 */
#include "platform/timeline/timeline_actions.h"

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/core/asset_library.h"
#include "platform/core/callback_guard.h"
#include "platform/core/component.h"
#include "platform/core/engine_context.h"
#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/target.h"
#include "platform/input/input.h"
#include "platform/time/frame_clock.h"
#include "platform/timeline/timeline.h"
#include "platform/ui/ui_service.h"

namespace nw {

namespace {

using nlohmann::json;

// One argument of a scripted call, converted for its parameter, or nullopt with `error`.
std::optional<ArgValue> arg_for(const ParamInfo& param, const json& v, EngineContext& engine, std::string& error) {
    // A break means the value has the wrong type or range and leads to the generic message below.
    // Cases with a more exact message set the error and return on their own.
    switch (param.kind) {
        case ArgKind::None: return ArgValue{};
        case ArgKind::Int:
            // Read as long long first, so 3000000000 is seen to exceed INT_MAX and is refused
            // instead of narrowed. 2.0 is refused too, because JSON holds it as a float.
            if (v.is_number_integer() && v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX)
                return ArgValue{v.get<int>()};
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
            // A number is an index into the described names: with three names, 0 to 2 pass. Text
            // is looked up as a name.
            if (v.is_number_integer() && v.get<long long>() >= 0 &&
                v.get<long long>() < static_cast<long long>(param.enum_desc->names.size()))
                return ArgValue{v.get<int>()};
            if (v.is_string())
                if (auto value = param.enum_desc->value_of(v.get<std::string>())) return ArgValue{*value};
            break;
        case ArgKind::Object:
        case ArgKind::Component:
            // Null is a valid reference and becomes an empty handle, whereas text that finds no
            // target is an error.
            if (v.is_null()) return ArgValue{Handle{}};
            if (v.is_string()) {
                Object* target = find_target(engine.scene(), v.get<std::string>(), error);
                if (!target) return std::nullopt;
                return ArgValue{target->handle()};
            }
            break;
        case ArgKind::Asset:
            if (v.is_null()) return ArgValue{static_cast<Asset*>(nullptr)};
            if (const TypeInfo* wanted = param.ref_type(); v.is_string() && wanted && wanted->load_asset) {
                // Filled in before the load, so there is a message to report even if the loader
                // returns null and leaves it untouched.
                std::string problem = fmt::format("no {} asset '{}'", param.type, v.get<std::string>());
                if (Asset* asset = wanted->load_asset(engine.assets(), v.get<std::string>(), problem))
                    return ArgValue{asset};
                error = problem;
                return std::nullopt;
            }
            break;
        case ArgKind::Other: break;
    }
    error = fmt::format("takes {}, got {}", param.type, brief_json(v));
    return std::nullopt;
}

// How well a JSON value fits a parameter without converting it: 2 exactly, 1 loosely
// (a whole number for a float, text for an enum or a reference), 0 not at all.
int fit(const ParamInfo& param, const json& v) {
    // Only the JSON kind counts here, not ranges, enum names or whether an asset exists. So
    // 3000000000 scores 2 for an int and is refused later by arg_for.
    switch (param.kind) {
        case ArgKind::Int: return v.is_number_integer() ? 2 : 0;
        case ArgKind::Float: return v.is_number_float() ? 2 : v.is_number_integer() ? 1 : 0;
        case ArgKind::Bool: return v.is_boolean() ? 2 : 0;
        case ArgKind::String: return v.is_string() ? 2 : 0;
        case ArgKind::Enum: return v.is_string() || v.is_number_integer() ? 1 : 0;
        case ArgKind::Object:
        case ArgKind::Component:
        case ArgKind::Asset: return v.is_string() || v.is_null() ? 1 : 0;
        default: return 0;
    }
}

// The operation is borrowed from the type's description, not owned; the values are the event's
// arguments, still unconverted, in parameter order.
struct Call {
    const OpInfo* op = nullptr;
    std::vector<json> values;
};

// The form of the operation that the event's arguments ask for: by "arg_type" when given,
// else the one their values fit best (ties go to the first described).
std::optional<Call> choose(const TypeInfo& type, const TimelineEvent& e, std::string& error) {
    std::vector<json> values;
    // A list in args wins over a single arg. A null arg counts as no argument, so passing null to
    // a reference parameter takes an args list that holds null.
    if (e.args) {
        values.assign(e.args->begin(), e.args->end());
    } else if (!e.arg.is_null()) {
        values.push_back(e.arg);
    }
    std::vector<const OpInfo*> ops = type.find_ops(e.op);
    // Forms without an invoke function cannot be run from here; dropping them first also keeps
    // them out of the error messages.
    std::erase_if(ops, [](const OpInfo* op) { return !op->invoke; });
    if (ops.empty()) {
        error = fmt::format("{} has no operation '{}' callable by name", type.name, e.op);
        return std::nullopt;
    }
    const OpInfo* best = nullptr;
    // Starts below 0 so that a form without parameters, which scores 0, can win when there are no
    // values.
    int best_score = -1;
    for (const OpInfo* op : ops) {
        if (!e.arg_type.empty()) {
            // With an arg_type the values play no part in the choice: "none" asks for the form
            // without parameters, other text for a single parameter of exactly that type name.
            const bool named = e.arg_type == "none" ? op->params.empty()
                                                    : op->params.size() == 1 && op->params[0].type == e.arg_type;
            if (named) {
                best = op;
                break;
            }
            continue;
        }
        if (op->params.size() != values.size()) continue;
        int score = 0;
        // One misfit makes the score -1, which ends the loop and cannot win. For the value 1, a
        // form taking an int scores 2 and one taking a float 1; for 1.5 the int form is out and
        // the float form scores 2.
        for (size_t i = 0; i < values.size() && score >= 0; ++i) {
            const int f = fit(op->params[i], values[i]);
            score = f == 0 ? -1 : score + f;
        }
        if (score > best_score) {
            best = op;
            best_score = score;
        }
    }
    if (!best && !e.arg_type.empty()) {
        error = fmt::format("{} has no form of '{}' taking {}", type.name, e.op, e.arg_type);
        return std::nullopt;
    }
    if (!best) {
        // One form of that many arguments: converting says which argument is wrong, and how.
        const OpInfo* only = nullptr;
        int count = 0;
        for (const OpInfo* op : ops)
            if (op->params.size() == values.size()) {
                only = op;
                ++count;
            }
        if (count == 1) return Call{only, std::move(values)};
        // Say what the forms take, so the script can be put right.
        std::vector<std::string> forms;
        for (const OpInfo* op : ops) forms.push_back(fmt::format("({})", fmt::join(op->arg_types, ", ")));
        error = fmt::format("'{}' of {} takes {}, got {} argument{}", e.op, type.name, fmt::join(forms, " or "),
                            values.size(), values.size() == 1 ? "" : "s");
        return std::nullopt;
    }
    return Call{best, std::move(values)};
}

// A string is shown without the quotes that dump would add; other values appear as JSON text.
std::string shown(const json& value) {
    if (value.is_discarded()) return "(a value with no written form)";
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

// Kinds are settled in stages: those that need no target return early, clicks and calls accept an
// object or a component, and the rest demand an object.
void apply_timeline_action(EngineContext& engine, const TimelineEvent& e) {
    Scene& s = engine.scene();
    auto fail = [&](const std::string& what) {
        log::errorf("timeline event {} ({}) at frame {}: {}", e.index, timeline_event_kind_name(e.kind),
                    engine.clock().frame_count(), what);
    };
    switch (e.kind) {
        case TimelineEventKind::TimeScale: engine.clock().set_time_scale(e.number); return;
        case TimelineEventKind::Log: log::info(e.target); return;
        case TimelineEventKind::Press:
        case TimelineEventKind::Hold:
        case TimelineEventKind::Axis: return;  // carried out by the timeline on the input
        default: break;
    }
    // Clicks and taps go to the user interface, which dispatches them at this frame's start.
    UiService* ui = nullptr;
    if (e.kind == TimelineEventKind::Click || e.kind == TimelineEventKind::Tap) {
        ui = engine.service<UiService>();
        // Checked before the target lookup, so a click without a user interface reports that and
        // not a missing target.
        if (!ui) return fail("there is no user interface to take it");
        if (e.kind == TimelineEventKind::Tap) return ui->tap({e.vector[0], e.vector[1]});
    }
    std::string error;
    Object* target = find_target(s, e.target, error);
    if (!target) return fail(error);
    if (e.kind == TimelineEventKind::Click) {
        // A component stands for the object it sits on. Any other target must be a SceneObject,
        // which the static_cast relies on.
        auto* c = dynamic_cast<Component*>(target);
        return ui->click(c ? c->object() : *static_cast<SceneObject*>(target));
    }
    if (e.kind == TimelineEventKind::Call) {
        auto* c = dynamic_cast<Component*>(target);
        const TypeInfo& type = c ? c->type_info() : type_of<SceneObject>();
        auto call = choose(type, e, error);
        if (!call) return fail(error);
        // All arguments are converted before anything runs, so a bad second argument means the
        // operation is not invoked at all.
        std::vector<ArgValue> args;
        for (size_t i = 0; i < call->values.size(); ++i) {
            auto arg = arg_for(call->op->params[i], call->values[i], engine, error);
            if (!arg) {
                return fail(call->values.size() == 1
                                ? fmt::format("operation '{}' {}", call->op->name, error)
                                : fmt::format("operation '{}', argument {}: {}", call->op->name, i + 1, error));
            }
            args.push_back(std::move(*arg));
        }
        json result;
        // Set as the last step inside the guarded call, so it stays false when invoke does not
        // return normally and no result is logged.
        bool done = false;
        guarded(target, call->op->name.c_str(), [&] {
            result = call->op->invoke(*target, args);
            done = true;
        });
        if (done && call->op->result_type == "value") log::infof("call {}.{} -> {}", e.target, call->op->name, shown(result));
        return;
    }
    auto* object = dynamic_cast<SceneObject*>(target);
    if (!object) return fail("the target must be an object, not a component");
    const Vec3 v{e.vector[0], e.vector[1], e.vector[2]};
    switch (e.kind) {
        case TimelineEventKind::SetPosition: object->transform().set_position(v); break;
        case TimelineEventKind::SetEuler: object->transform().set_euler_angles(v); break;
        case TimelineEventKind::LookAt: object->transform().look_at(v, Vec3{0, 1, 0}); break;
        case TimelineEventKind::SetActive: object->set_active(e.flag); break;
        case TimelineEventKind::Destroy: s.destroy(*object); break;
        default: break;
    }
}

void play_timeline_frame(Timeline& timeline, EngineContext& engine) {
    FrameClock& clock = engine.clock();
    // The timeline must advance before begin_frame, or this frame's input events would miss the
    // sample. The clock is read here too, so a time scale event carried out below cannot change
    // the times the timeline was given.
    const auto& actions =
        timeline.advance(static_cast<int>(clock.frame_count()), clock.unscaled_time(), clock.time(), engine.input());
    engine.input().begin_frame(clock.unscaled_delta_time());
    for (const TimelineEvent* event : actions) apply_timeline_action(engine, *event);
}

}  // namespace nw
