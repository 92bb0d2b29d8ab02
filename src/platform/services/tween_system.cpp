/*
 * Keeps the running tweens in one vector in start order and advances them once per frame. Starting
 * a tween checks the target value, records the object's current world position or rotation and
 * appends an entry with a fresh id. late_frame then writes each transform from that recorded
 * start, drops the entries that ended, and only afterwards runs the completions.
 */
#include "platform/services/tween_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/callback_guard.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/time/frame_clock.h"
#include "platform/time/time_tolerance.h"

namespace nw {

namespace {

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

TweenSystem& TweenSystem::instance(EngineContext& engine) {
    return engine.service_or_add<TweenSystem>();
}

TweenHandle TweenSystem::start_move(Component& owner, SceneObject& target, Vec3 to, float seconds, tween::Ease ease) {
    if (!finite(to)) {
        log::errorf("Tween: move of '{}' (owner '{}') to a position that is not a number; nothing moves",
                    target.name(), owner.object().name());
        return {};
    }
    Tween t;
    t.owner = owner.handle();
    t.target = target.handle();
    // Taken at the start, not at the first step. Each step writes an absolute position from it, so
    // changes made to the position in between are overwritten.
    t.from_position = target.transform().position();
    t.to_position = to;
    t.ease = ease;
    return start(std::move(t), "move", seconds);
}

TweenHandle TweenSystem::start_rotate(Component& owner, SceneObject& target, Quat to, float seconds, tween::Ease ease) {
    if (!std::isfinite(to.x) || !std::isfinite(to.y) || !std::isfinite(to.z) || !std::isfinite(to.w)) {
        log::errorf("Tween: rotation of '{}' (owner '{}') to angles that are not numbers; nothing turns",
                    target.name(), owner.object().name());
        return {};
    }
    Tween t;
    t.turns = true;
    t.owner = owner.handle();
    t.target = target.handle();
    t.from_rotation = target.transform().rotation();
    t.to_rotation = to.normalized();
    t.ease = ease;
    return start(std::move(t), "rotation", seconds);
}

TweenHandle TweenSystem::start(Tween t, const char* what, float seconds) {
    if (!t.owner || !t.target) return {};  // a destroyed owner or target starts nothing
    if (std::isnan(seconds)) {
        log::errorf("Tween: the duration of a {} is not a number; it ends at once", what);
        seconds = 0;
    }
    t.duration = std::max(0.0, static_cast<double>(seconds));
    // Ids count up from 1, so 0 stays the mark of an empty handle and the id of an ended tween
    // does not match a later one.
    t.id = next_id_++;
    tweens_.push_back(std::move(t));
    return TweenHandle(this, tweens_.back().id);
}

// The pointer holds only until tweens_ next grows or shrinks.
TweenSystem::Tween* TweenSystem::find(unsigned long long id) {
    for (Tween& t : tweens_)
        if (t.id == id) return &t;
    return nullptr;
}

void TweenSystem::set_on_complete(unsigned long long id, std::function<void()> fn) {
    if (Tween* t = find(id)) t->on_complete = std::move(fn);
}

void TweenSystem::stop(unsigned long long id) {
    std::erase_if(tweens_, [id](const Tween& t) { return t.id == id; });
}

bool TweenSystem::running(unsigned long long id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [id](const Tween& t) { return t.id == id; });
}

void TweenSystem::late_frame(Scene& scene) {
    if (tweens_.empty()) return;
    const double dt = scene.engine().clock().delta_time();
    // Keeps a handle rather than a pointer, since an earlier completion in the same frame may
    // destroy this owner.
    struct Done {
        Handle owner;
        std::function<void()> fn;
    };
    std::vector<Done> done;
    // Nothing may be added to or removed from tweens_ during this pass, which is why completions
    // are collected. The survivors keep their order, so the tween started later still writes last.
    std::erase_if(tweens_, [&](Tween& t) {
        auto* target = dynamic_cast<SceneObject*>(HandleTable::get(t.target));
        if (!HandleTable::get(t.owner) || !target) return true;  // ends with its owner or target
        t.elapsed += dt;
        // The tolerance ends a tween whose summed frame times fall just short through rounding. A
        // duration of 0 finishes here on its first step, so the division below is not reached with
        // 0.
        const bool finished = t.elapsed + time_tolerance::tween_end >= t.duration;
        const float e = finished ? 1.0f : tween::eased(t.ease, static_cast<float>(t.elapsed / t.duration));
        Transform& tr = target->transform();
        // Unclamped, so back and elastic curves can overshoot; the last step writes the exact
        // target. A move from 0 to 8 over 2 seconds with QuadIn is at 0.5 after 0.5 seconds:
        // eased(0.25) is 0.0625.
        if (t.turns)
            tr.set_rotation(finished ? t.to_rotation : slerp_unclamped(t.from_rotation, t.to_rotation, e));
        else
            tr.set_position(finished ? t.to_position : lerp_unclamped(t.from_position, t.to_position, e));
        if (finished && t.on_complete) done.push_back({t.owner, std::move(t.on_complete)});
        return finished;
    });
    // The finished tweens are gone from tweens_ by now, so a callback may start or stop others.
    // Stopping one that finished in this same frame does not cancel its callback.
    for (Done& d : done)
        if (Object* owner = HandleTable::get(d.owner)) guarded(owner, "a tween's completion", d.fn);
}

}  // namespace nw
