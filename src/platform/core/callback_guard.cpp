/*
 * Builds the error lines for exceptions that guarded() catches. Both reporters first turn the
 * running object into scene, object and component names; only the unset-reference one also has an
 * address to trace to a field. They run inside the catch handlers of a noexcept function, so an
 * exception escaping from here would end the process.
 */
#include "platform/core/callback_guard.h"

#include <fmt/format.h>

#include "platform/core/assert.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace nw {

namespace {

// Names the registered field of `c` that holds the reference at `addr`.
std::optional<std::string> field_holding(const Component& c, const void* addr) {
    // The cast to Object* is needed: locate takes a void pointer that describe.h casts back to
    // Object* before reaching the concrete type.
    for (const FieldInfo* f : c.type_info().all_fields())
        if (auto inner = f->locate(static_cast<const Object*>(&c), addr)) return f->name + *inner;
    return std::nullopt;
}

struct Location {
    // These placeholders stay in the line for whatever cannot be resolved; a null `where` leaves
    // all four.
    std::string scene = "?", object = "?", component = "-", field = "(not a registered field)";
};

Location locate(const Object* where, const void* addr) {
    Location loc;
    const SceneObject* obj = dynamic_cast<const SceneObject*>(where);
    const Component* comp = dynamic_cast<const Component*>(where);
    if (comp) obj = &comp->object();
    if (obj) {
        loc.scene = obj->scene().name();
        loc.object = obj->name();
    }
    if (comp) loc.component = comp->type_info().name;
    // Without an address there is no field to search for, as in report_callback_error.
    if (!addr) return loc;
    if (comp) {
        if (auto f = field_holding(*comp, addr)) {
            loc.field = *f;
            return loc;
        }
    }
    // The reference may belong to another component of the same object.
    if (obj)
        for (auto& other : obj->all_components())
            if (other.get() != comp)
                if (auto f = field_holding(*other, addr)) {
                    // The component name stays that of the running one, so the owner goes into the
                    // field: component 'A', field 'B.target'.
                    loc.field = other->type_info().name + "." + *f;
                    return loc;
                }
    return loc;
}

}  // namespace

void report_unset_reference(const Object* where, const char* during, const UnsetReference& e) {
    Location loc = locate(where, e.ref_address());
    log::errorf("Unset reference: scene '{}', object '{}', component '{}', field '{}' (in {}); the operation stopped there",
                loc.scene, loc.object, loc.component, loc.field, during);
}

void report_callback_error(const Object* where, const char* during, const char* message) {
    Location loc = locate(where, nullptr);
    log::errorf("Error in {}: scene '{}', object '{}', component '{}': {}", during, loc.scene, loc.object,
                loc.component, message);
    // The error is logged before this check, so the line is written even when programmer_error
    // does not return.
    if constexpr (checks_on) {
        const std::string what = fmt::format("{} of component '{}' threw: {}", during, loc.component, message);
        programmer_error(what.c_str(), "only an unset reference may leave a callback", __FILE__, __LINE__);
    }
}

}  // namespace nw
