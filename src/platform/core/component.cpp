#include "platform/core/component.h"

#include "platform/core/engine_context.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace nw {

void Component::describe(Describe<Component>& d) { d.op("enabled", &Component::set_enabled); }

Component::~Component() {
    // The scene stops them when it destroys the component; this covers one freed otherwise
    // (a survivor of a scene change that nobody took over), so no routine outlives its owner.
    if (routines_ && engine_) engine_->stop_routines(*this);
}

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_ && !destroyed_) object_->scene().refresh(*this);
}

void Component::set_frame_hook(bool on) {
    if (frame_hook_off_ == !on) return;
    frame_hook_off_ = !on;
    if (object_ && !destroyed_) object_->scene().frame_hook_changed(*this);
}

RoutineHandle Component::start_routine(Routine routine) {
    if (destroyed_) return {};
    return engine().start_routine(*this, std::move(routine));
}

void Component::stop_routine(RoutineHandle handle) { engine().stop_routine(handle); }

void Component::stop_all_routines() { engine().stop_routines(*this); }

void Component::invoke(std::string_view op_name, double seconds) {
    if (destroyed_) return;
    engine().invoke(*this, op_name, seconds);
}

bool Component::is_invoking(std::string_view op_name) const {
    return engine().is_invoking(*this, op_name);
}

void Component::cancel_invoke(std::string_view op_name) { engine().cancel_invoke(*this, op_name); }

void Component::cancel_invoke() { engine().cancel_invokes(*this); }

}  // namespace nw
