/*
 * Plays a controller's states on one object. animate() drives each frame: it binds to the
 * controller if that has changed, takes at most one transition or advances the current state,
 * samples the clip through the mixer, and ends with the inverse-kinematics callbacks.
 * set_integer() stores a value, and a transition it allows is taken in the next animate(). The
 * indexes in current_ and values_ have meaning only for the controller in bound_, so bind() resets
 * them together. The goal setters just record checked values for others to read back.
 */
#include "platform/anim/animator.h"

#include <cmath>

#include "platform/core/callback_guard.h"
#include "platform/core/engine_context.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/time/frame_clock.h"

namespace nw {

void IkGoalPose::describe(Describe<IkGoalPose>& d) {
    d.field("goal", &IkGoalPose::goal);
    d.field("position", &IkGoalPose::position);
    d.field("position_weight", &IkGoalPose::position_weight);
    d.field("rotation", &IkGoalPose::rotation);
    d.field("rotation_weight", &IkGoalPose::rotation_weight);
}

void AnimatorValue::describe(Describe<AnimatorValue>& d) {
    d.field("name", &AnimatorValue::name);
    d.field("value", &AnimatorValue::value);
}

std::vector<IkGoalPose> Animator::one_per_goal() {
    // The order must match the IkGoal enumerators, because goal_of() and goal_slot() use the enum
    // value as an index: RightHand is 1 and finds the second entry.
    std::vector<IkGoalPose> goals;
    for (IkGoal g : {IkGoal::LeftHand, IkGoal::RightHand, IkGoal::LeftFoot, IkGoal::RightFoot}) {
        IkGoalPose pose;
        pose.goal = g;
        goals.push_back(pose);
    }
    return goals;
}

void Animator::describe(Describe<Animator>& d) {
    d.field("controller", &Animator::controller);
    d.field("speed", &Animator::speed);
    d.state("state", &Animator::state);
    d.state("state_time", &Animator::state_time);
    d.state("parameters", &Animator::parameters);
    d.state("look_at_position", &Animator::look_at_position_);
    d.state("look_at_weight", &Animator::look_at_weight_);
    d.state("ik_goals", &Animator::ik_goals_);
    d.op("SetInteger", &Animator::SetInteger);
}

// [SECTION] parameters

void Animator::report_once(const std::string& key, const std::string& message) const {
    // insert() tells whether the key is new, so a problem that recurs every frame is logged only
    // the first time for that key.
    if (reported_.insert(key).second) log::error(message);
}

int Animator::parameter_or_report(std::string_view name) const {
    const AnimatorController* c = controller.get();
    if (!c) {
        // Parameter names serve as keys further down; a lone line break keeps this report apart
        // from any ordinary name.
        report_once("\n", fmt::format("Animator on '{}' has no controller; parameter '{}' has no value",
                                      object().name(), name));
        return -1;
    }
    const int index = c->find_parameter(name);
    if (index < 0)
        report_once(std::string(name), fmt::format("Animator on '{}': controller '{}' has no integer parameter '{}'",
                                                   object().name(), c->name(), name));
    return index;
}

void Animator::set_integer(std::string_view name, int value) {
    // Binding has to come first: a value stored before the first animate() would otherwise be
    // wiped when bind() fills in the defaults.
    bind();
    const int index = parameter_or_report(name);
    if (index < 0) return;
    // Transitions read values_, while parameters is the copy exposed as state, so both are written
    // at the same index to stay in step.
    values_[static_cast<size_t>(index)] = value;
    parameters[static_cast<size_t>(index)].value = value;
}

int Animator::get_integer(std::string_view name) const {
    const int index = parameter_or_report(name);
    if (index < 0) return 0;
    // Before the first bind the values are still the controller's defaults.
    if (bound_ != controller.get()) return controller.get()->parameter_default(index);
    return values_[static_cast<size_t>(index)];
}

// [SECTION] states

void Animator::bind() {
    const AnimatorController* c = controller.get();
    // Only the pointer is compared, so an unchanged controller costs almost nothing per frame. A
    // different one, or none, discards the old values, state and fade.
    if (c == bound_) return;
    bound_ = c;
    values_.clear();
    parameters.clear();
    current_ = -1;
    state.clear();
    state_time = 0;
    fading_ = false;
    mixer_.clear_base();
    if (!c) return;
    for (int i = 0; i < c->parameter_count(); ++i) {
        values_.push_back(c->parameter_default(i));
        parameters.push_back({c->parameter_name(i), c->parameter_default(i)});
    }
    // Comes after bound_ is set, since enter() looks the state up through it. An entry index of -1
    // leaves no current state, and animate() then skips playback.
    enter(c->entry_state(), 0);
}

void Animator::enter(int index, float duration) {
    current_ = index;
    state_time = 0;
    // Remembered so that animate() does not advance the state in this frame, which shows it at
    // time 0.
    started_frame_ = engine().clock().frame_count();
    const AnimationClip* clip = index >= 0 ? bound_->state_at(index).clip.get() : nullptr;
    state = index >= 0 ? bound_->state_at(index).name : std::string();
    // A fade needs both a positive duration and a clip; otherwise the state applies at full weight
    // at once. A duration of 0.25 gives a rate of 4 per second, so at speed 1 a frame of 0.02 s
    // adds 0.08 to fade_.
    if (duration > 0 && clip) {
        mixer_.capture_base(object(), *clip);
        fading_ = true;
        fade_ = 0;
        fade_rate_ = 1 / duration;
    } else {
        fading_ = false;
        fade_ = 1;
        mixer_.clear_base();
    }
}

void Animator::animate(float dt) {
    bind();
    if (bound_ && current_ >= 0) {
        // Transitions are tested before time advances, and just once, so a chain of states whose
        // conditions all hold moves one state per frame.
        const AnimatorController::Move move = bound_->next_state(current_, values_);
        if (move.to >= 0) {
            enter(move.to, move.duration);
        } else if (started_frame_ != engine().clock().frame_count()) {
            const float step = dt * speed;
            state_time += step * bound_->state_at(current_).speed;
            if (fading_) {
                // The fade follows the animator's speed but not the state's own: at speed 2 a 0.25
                // s fade is over after 0.125 s of frame time, and at speed 0 it stands still.
                fade_ = move_towards(fade_, 1, fade_rate_ * step);
                if (fade_ >= 1) {
                    fading_ = false;
                    mixer_.clear_base();
                }
            }
        }
        const AnimatorState& now = bound_->state_at(current_);
        if (const AnimationClip* clip = now.clip.get()) {
            const ClipWrap wrap = now.loop ? ClipWrap::Loop : ClipWrap::ClampForever;
            const PoseMixer::Layer layer{clip, wrapped_time(state_time, clip->length, wrap), fading_ ? fade_ : 1.0f};
            mixer_.apply(object(), std::span(&layer, 1));
        }
    }
    run_ik_pass();
}

// [SECTION] inverse kinematics

void Animator::run_ik_pass() {
    // Targets are gathered as refs before any callback runs, because a callback may add, remove or
    // disable components on this object. The second check below skips targets that are gone or no
    // longer enabled.
    ik_targets_.clear();
    for (const auto& c : object().all_components())
        if (c.get() != this && c->is_active_and_enabled()) ik_targets_.push_back(Ref<Component>(c.get()));
    for (const Ref<Component>& r : ik_targets_) {
        Component* c = r.get();
        if (c && c->is_active_and_enabled()) guarded(c, "on_ik_pass", [c] { c->on_ik_pass(); });
    }
}

bool Animator::finite_or_report(bool finite, const char* what) const {
    // The key holds only the kind of value, so the look-at and the hand and foot setters share it:
    // after one bad position is logged, further bad positions on this animator are refused
    // silently.
    if (!finite)
        report_once(std::string("\nik ") + what,
                    fmt::format("Animator on '{}': an IK {} must be a finite number; the goal stays", object().name(), what));
    return finite;
}

const IkGoalPose& Animator::goal_of(IkGoal goal) const {
    // Returned for an index past the end of ik_goals_, so readers see zero weights. For the same
    // index goal_slot() gives nullptr and the setters do nothing.
    static const IkGoalPose none;
    const auto i = static_cast<size_t>(goal);
    return i < ik_goals_.size() ? ik_goals_[i] : none;
}

IkGoalPose* Animator::goal_slot(IkGoal goal) {
    const auto i = static_cast<size_t>(goal);
    return i < ik_goals_.size() ? &ik_goals_[i] : nullptr;
}

namespace {
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
}  // namespace

void Animator::set_look_at_position(Vec3 position) {
    if (finite_or_report(finite(position), "position")) look_at_position_ = position;
}

void Animator::set_look_at_weight(float weight) {
    if (finite_or_report(std::isfinite(weight), "weight")) look_at_weight_ = clamp01(weight);
}

void Animator::set_ik_position(IkGoal goal, Vec3 position) {
    IkGoalPose* slot = goal_slot(goal);
    if (slot && finite_or_report(finite(position), "position")) slot->position = position;
}

void Animator::set_ik_position_weight(IkGoal goal, float weight) {
    IkGoalPose* slot = goal_slot(goal);
    if (slot && finite_or_report(std::isfinite(weight), "weight")) slot->position_weight = clamp01(weight);
}

void Animator::set_ik_rotation(IkGoal goal, Quat rotation) {
    IkGoalPose* slot = goal_slot(goal);
    if (slot && finite_or_report(finite(rotation), "rotation")) slot->rotation = rotation.normalized();
}

void Animator::set_ik_rotation_weight(IkGoal goal, float weight) {
    IkGoalPose* slot = goal_slot(goal);
    if (slot && finite_or_report(std::isfinite(weight), "weight")) slot->rotation_weight = clamp01(weight);
}

}  // namespace nw
