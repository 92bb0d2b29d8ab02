/*
 * Keeps a list of operations to call later. add resolves the name once and stores a due time;
 * run_due moves what is due into a second list and then calls it. Owners are held as handles and
 * looked up again before use, so a call does not keep its component alive.
 */
#include "platform/routines/delayed_calls.h"

#include <algorithm>

#include "platform/core/callback_guard.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/time/frame_clock.h"
#include "platform/time/time_tolerance.h"

namespace nw {

bool DelayedCalls::add(Component& owner, std::string_view op_name, double seconds) {
    const OpInfo* op = owner.type_info().find_op(op_name, ArgKind::None);
    // An operation that exists but is not marked by_name is refused like an unknown one.
    if (!op || !op->by_name) {
        log::errorf("Delayed call to unknown operation '{}' of {} on object '{}'", op_name, owner.type_info().name,
                    owner.object().name());
        return false;
    }
    // A negative delay counts as zero: at time 10, -2 gives due time 10. Asking twice adds two
    // calls, and cancel removes both.
    calls_.push_back({owner.handle(), op, clock_.time() + std::max(0.0, seconds)});
    return true;
}

bool DelayedCalls::is_pending(const Component& owner, std::string_view op_name) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.owner == owner.handle() && c.op->name == op_name; });
}

void DelayedCalls::cancel(const Component& owner, std::string_view op_name) {
    std::erase_if(calls_, [&](const Call& c) { return c.owner == owner.handle() && c.op->name == op_name; });
}

void DelayedCalls::cancel_all(const Component& owner) {
    std::erase_if(calls_, [&](const Call& c) { return c.owner == owner.handle(); });
}

void DelayedCalls::run_due() {
    if (calls_.empty()) return;
    const double now = clock_.time();
    // Take the due calls out first: a call may ask for new delayed calls.
    due_.clear();
    // The predicate also fills due_ as it goes through the list, which keeps the calls in the
    // order they were asked for.
    std::erase_if(calls_, [&](const Call& c) {
        if (!HandleTable::get(c.owner)) return true;  // ended with its component
        // The tolerance lets a call run when the clock is a rounding error short of its due time,
        // instead of one frame late.
        if (c.due > now + time_tolerance::wait) return false;
        due_.push_back(c);
        return true;
    });
    for (size_t i = 0; i < due_.size(); ++i) {
        Call call = due_[i];
        auto* owner = static_cast<Component*>(HandleTable::get(call.owner));
        // An earlier call in this same batch may have destroyed the owner, so the check made while
        // collecting is not enough.
        if (!owner) continue;
        guarded(owner, call.op->name.c_str(), [&] { call.op->call(*owner, ArgValue{}); });
    }
}

}  // namespace nw
