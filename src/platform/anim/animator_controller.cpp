/*
 * Turns the authored parameters, states and transitions into tables that refer to each other by
 * index, then answers which transition applies. finish_load() builds the tables, on loading or
 * through prepare(), and next_state() searches them with the values the caller holds. Indexes
 * count usable entries only, so they can differ from positions in the authored lists. The tables
 * do not follow later edits to those lists, which need another prepare().
 */
#include "platform/anim/animator_controller.h"

#include <cmath>

#include "platform/core/log.h"

namespace nw {

void AnimatorParameter::describe(Describe<AnimatorParameter>& d) {
    d.field("name", &AnimatorParameter::name);
    d.field("default", &AnimatorParameter::default_value);
}

void AnimatorState::describe(Describe<AnimatorState>& d) {
    d.field("name", &AnimatorState::name);
    d.field("clip", &AnimatorState::clip);
    d.field("speed", &AnimatorState::speed);
    d.field("loop", &AnimatorState::loop);
}

void AnimatorCondition::describe(Describe<AnimatorCondition>& d) {
    d.field("parameter", &AnimatorCondition::parameter);
    d.field("mode", &AnimatorCondition::mode);
    d.field("value", &AnimatorCondition::value);
}

void AnimatorTransition::describe(Describe<AnimatorTransition>& d) {
    d.field("from", &AnimatorTransition::from);
    d.field("to", &AnimatorTransition::to);
    d.field("conditions", &AnimatorTransition::conditions);
    d.field("duration", &AnimatorTransition::duration);
}

void AnimatorController::describe(Describe<AnimatorController>& d) {
    d.field("parameters", &AnimatorController::parameters);
    d.field("states", &AnimatorController::states);
    d.field("default_state", &AnimatorController::default_state);
    d.field("transitions", &AnimatorController::transitions);
}

namespace {

bool condition_holds(ConditionMode mode, int current, int value) {
    switch (mode) {
        case ConditionMode::Equals: return current == value;
        case ConditionMode::NotEquals: return current != value;
        case ConditionMode::Greater: return current > value;
        case ConditionMode::Less: return current < value;
    }
    // Reached only when mode holds something other than the four enumerators; the condition then
    // fails.
    return false;
}

}  // namespace

int AnimatorController::find_parameter(std::string_view name) const {
    for (size_t i = 0; i < parameter_names_.size(); ++i)
        if (parameter_names_[i] == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::find_state(std::string_view name) const {
    // The result is a position in state_list_, not in states: if states holds A, an unnamed entry
    // and B, state_list_ is {0, 2} and B has index 1. state_at() expects this same kind of index.
    for (size_t i = 0; i < state_list_.size(); ++i)
        if (states[state_list_[i]].name == name) return static_cast<int>(i);
    return -1;
}

AnimatorController::Move AnimatorController::next_state(int current, const std::vector<int>& values) const {
    // List order is priority. With the example in the header, Idle (0) at RexAnim 1 matches the
    // first transition and gives {1, 0.25}. Chase (1) at RexAnim 0 passes over that one, as it
    // leads to Chase itself, and the second gives {0, 0}.
    for (const Transition& t : transition_list_) {
        // Skipping moves into the current state keeps an "any" transition whose conditions stay
        // true from restarting its target every frame.
        if (t.to == current || (t.from != -1 && t.from != current)) continue;
        bool all = true;
        for (const Condition& c : t.conditions) {
            // A parameter with no entry in values counts as 0, so a list shorter than the table is
            // not read past its end.
            const int v = static_cast<size_t>(c.parameter) < values.size() ? values[static_cast<size_t>(c.parameter)] : 0;
            if (!condition_holds(c.mode, v, c.value)) {
                all = false;
                break;
            }
        }
        if (all) return {t.to, t.duration};
    }
    return {};
}

void AnimatorController::prepare() {
    finish_load([this](std::string_view path, std::string_view message) {
        log::errorf("AnimatorController '{}' made in code: {}: {}", name(), path, message);
    });
}

bool AnimatorController::finish_load(const std::function<void(std::string_view, std::string_view)>& report) {
    // Emptying the tables first lets a repeated call rebuild them instead of appending. It also
    // means the duplicate checks below see only entries accepted in this run, where the first of
    // two equal names wins.
    parameter_names_.clear();
    parameter_defaults_.clear();
    state_list_.clear();
    transition_list_.clear();
    entry_state_ = -1;

    for (size_t i = 0; i < parameters.size(); ++i) {
        const AnimatorParameter& p = parameters[i];
        const std::string at = fmt::format("/parameters/{}/name", i);
        if (p.name.empty())
            report(at, "a parameter needs a name");
        else if (find_parameter(p.name) >= 0)
            report(at, fmt::format("parameter '{}' is listed twice", p.name));
        else {
            parameter_names_.push_back(p.name);
            parameter_defaults_.push_back(p.default_value);
        }
    }

    for (size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        const std::string at = fmt::format("/states/{}/name", i);
        if (s.name.empty())
            report(at, "a state needs a name");
        else if (s.name == any_state)
            report(at, fmt::format("'{}' names every state in transitions; a state cannot take it", any_state));
        else if (find_state(s.name) >= 0)
            report(at, fmt::format("state '{}' is listed twice", s.name));
        else
            state_list_.push_back(i);
    }
    if (state_list_.empty()) {
        report("/states", "a controller needs at least one state");
    } else {
        // The first usable state is the fallback when default_state is empty or does not resolve.
        entry_state_ = 0;
        if (!default_state.empty()) {
            const int found = find_state(default_state);
            if (found >= 0)
                entry_state_ = found;
            else
                report("/default_state", fmt::format("no state '{}'; starting in '{}'", default_state,
                                                     state_at(0).name));
        }
    }

    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        const std::string at = fmt::format("/transitions/{}", i);
        bool usable = true;
        Transition built{-1, -1, {}, t.duration};
        if (t.from != any_state) {
            built.from = find_state(t.from);
            if (built.from < 0) {
                report(at + "/from", fmt::format("no state '{}' (a state name or \"any\")", t.from));
                // An unresolved name leaves -1 in from, which next_state() reads as any state, so
                // the transition must be dropped rather than kept.
                usable = false;
            }
        }
        built.to = find_state(t.to);
        if (built.to < 0) {
            report(at + "/to", fmt::format("no state '{}'", t.to));
            usable = false;
        }
        // With no conditions nothing could fail in next_state(), and the transition would be taken
        // as soon as it was reached.
        if (t.conditions.empty()) {
            report(at + "/conditions", "a transition needs at least one condition");
            usable = false;
        }
        for (size_t j = 0; j < t.conditions.size(); ++j) {
            const AnimatorCondition& c = t.conditions[j];
            const int parameter = find_parameter(c.parameter);
            if (parameter < 0) {
                report(fmt::format("{}/conditions/{}/parameter", at, j),
                       fmt::format("no integer parameter '{}'", c.parameter));
                usable = false;
                // The loop goes on so that one load reports each unresolved parameter. The whole
                // transition is still dropped, since losing one condition would make it easier to
                // take.
                continue;
            }
            built.conditions.push_back({parameter, c.mode, c.value});
        }
        // The negated comparison also catches NaN, which fails every ordered comparison. The
        // transition stays usable, as an immediate switch.
        if (!(t.duration >= 0) || !std::isfinite(t.duration)) {
            report(at + "/duration", fmt::format("a cross-fade cannot take {} seconds; using 0", t.duration));
            built.duration = 0;
        }
        if (usable) transition_list_.push_back(std::move(built));
    }
    // Problems leave entries out but do not fail the load. Even without a usable state the result
    // is true, with entry_state_ at -1.
    return true;
}

}  // namespace nw
