#include "platform/scenes/load_context.h"
#include "platform/core/json_read.h"

#include <fmt/format.h>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace nw {

std::optional<TypeIndex> parse_type_index(std::string_view text) {
    TypeIndex out;
    if (!text.empty() && text.back() == ']') {
        size_t open = text.find('[');
        if (open == std::string_view::npos) return std::nullopt;
        std::string_view digits = text.substr(open + 1, text.size() - open - 2);
        if (digits.empty() || digits.size() > 6) return std::nullopt;
        for (char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            out.index = out.index * 10 + static_cast<size_t>(c - '0');
        }
        text = text.substr(0, open);
    }
    if (text.empty() || text.find_first_of("[]#/") != std::string_view::npos) return std::nullopt;
    out.type_name = text;
    return out;
}

std::optional<ReferenceText> parse_reference(std::string_view text) {
    size_t hash = text.find('#');
    ReferenceText out{text.substr(0, hash), std::nullopt};
    if (out.object_id.empty()) return std::nullopt;
    if (hash == std::string_view::npos) return out;
    out.component = parse_type_index(text.substr(hash + 1));
    if (!out.component) return std::nullopt;
    return out;
}

bool parse_json(std::string_view text, json& out, std::string& problem) { return parse_json_limited(text, out, problem); }

std::string IdScope::full_id(std::string_view local) const {
    if (prefix.empty()) return std::string(local);
    if (local == root_id) return prefix;
    return prefix + "/" + std::string(local);
}

Component* nth_component(const SceneObject& object, const TypeInfo& type, size_t index) {
    for (auto& c : object.all_components())
        if (c->alive() && c->type_info().is_a(type) && index-- == 0) return c.get();
    return nullptr;
}

// [SECTION] load state

void LoadState::report(LogLevel level, const std::string& line) {
    log::write(level, line);
    ++problems_;
}

void LoadState::run_deferred() {
    for (size_t i = 0; i < deferred_.size(); ++i) {
        auto fn = std::move(deferred_[i]);
        fn();
    }
    deferred_.clear();
}

bool LoadState::add_object(const std::string& full_id, SceneObject& object) {
    return objects_.emplace(full_id, &object).second;
}

SceneObject* LoadState::find_object(std::string_view id, const IdScope& scope) const {
    if (id.empty()) return nullptr;
    for (const IdScope* s = &scope; s; s = s->outer) {
        auto it = objects_.find(s->full_id(id));
        if (it != objects_.end()) return it->second;
    }
    return nullptr;
}

const IdScope& LoadState::add_scope(IdScope scope) { return scopes_.emplace_back(std::move(scope)); }

FileContext& LoadState::add_context(std::string file_name, std::string instance_chain, const IdScope& scope) {
    contexts_.push_back(std::make_unique<FileContext>(*this, std::move(file_name), std::move(instance_chain), scope));
    return *contexts_.back();
}

// [SECTION] file context

FileContext::FileContext(LoadState& state, std::string file_name, std::string instance_chain, const IdScope& scope)
    : state_(state), file_name_(std::move(file_name)), instance_chain_(std::move(instance_chain)), scope_(scope) {}

void FileContext::write(LogLevel level, std::string_view path, std::string_view message) {
    std::string line = path.empty() ? fmt::format("{}: {}", file_name_, message)
                                    : fmt::format("{}: {}: {}", file_name_, path, message);
    if (!instance_chain_.empty()) line += fmt::format(" ({})", instance_chain_);
    state_.report(level, line);
}

void FileContext::error(std::string_view path, std::string_view message) { write(LogLevel::Error, path, message); }

void FileContext::warning(std::string_view path, std::string_view message) { write(LogLevel::Warning, path, message); }

std::string FileContext::chain_at(std::string_view path) const {
    std::string chain = fmt::format("instance at {}: {}", file_name_, path);
    if (!instance_chain_.empty()) chain += ", " + instance_chain_;
    return chain;
}

Object* FileContext::resolve(std::string_view text, const TypeInfo* component_type, std::string_view path) {
    std::string problem;
    Object* target = find(text, component_type, problem);
    if (!problem.empty()) error(path, problem);
    return target;
}

Object* FileContext::find(std::string_view text, const TypeInfo* wanted, std::string& problem) {
    if (text.empty() || text == "null") return nullptr;
    auto ref = parse_reference(text);
    if (!ref) {
        problem = fmt::format(
            "'{}' is not a reference (\"object_id\", \"object_id#Type\" or \"object_id#Type[1]\")", text);
        return nullptr;
    }
    SceneObject* object = state_.find_object(ref->object_id, scope_);
    if (!object) {
        problem = fmt::format("no object '{}'", ref->object_id);
        return nullptr;
    }
    // The SceneObject type asks for an object only; no type asks for an object or, with
    // "#Type", a component (event-list targets).
    const bool object_only = wanted == &type_of<SceneObject>();
    if (!ref->component) {
        if (!wanted || object_only) return object;
        // A component is wanted and only an object is named: its first one of that type.
        if (Component* c = nth_component(*object, *wanted, 0)) return c;
        problem = fmt::format("'{}' has no component {}", ref->object_id, wanted->name);
        return nullptr;
    }
    if (object_only) {
        problem = fmt::format("'{}' names a component; an object is wanted here", text);
        return nullptr;
    }
    const TypeIndex& which = *ref->component;
    const TypeInfo* type = component_type(which.type_name);
    if (!type || !type->is_component) {
        problem = fmt::format("unknown component type '{}' in '{}'", which.type_name, text);
        return nullptr;
    }
    Component* c = nth_component(*object, *type, which.index);
    if (!c) {
        problem = which.index == 0
                      ? fmt::format("'{}' has no component {}", ref->object_id, type->name)
                      : fmt::format("'{}' has no component {}[{}]", ref->object_id, type->name, which.index);
        return nullptr;
    }
    if (wanted && !c->type_info().is_a(*wanted)) {
        problem = fmt::format("'{}' is a {}, not a {}", text, c->type_info().name, wanted->name);
        return nullptr;
    }
    return c;
}

}  // namespace nw
