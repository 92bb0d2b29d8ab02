#pragma once
// AnimatorController: the states an animator moves between and the integer parameters that
// move it, loaded from content/assets/controllers/<name>.json.
//
//   { "parameters": [ { "name": "RexAnim", "default": 0 } ],
//     "states": [ { "name": "Idle", "clip": "rex_idle" },
//                 { "name": "Chase", "clip": "rex_run", "speed": 1.5 } ],
//     "default_state": "Idle",
//     "transitions": [
//       { "from": "Idle", "to": "Chase", "duration": 0.25,
//         "conditions": [ { "parameter": "RexAnim", "mode": "equals", "value": 1 } ] },
//       { "from": "any", "to": "Idle", "conditions": [ { "parameter": "RexAnim", "mode": "less", "value": 1 } ] } ] }
//
// Each frame the first transition (in file order) from the current state or from "any" to
// another state whose conditions all hold takes the animator there, cross-fading over its
// duration. Names that do not resolve are error lines when the asset loads; the transition,
// condition or duplicate they belong to is left out.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/asset.h"
#include "platform/core/describe.h"

namespace nw {

enum class ConditionMode { Equals, NotEquals, Greater, Less };

NW_ENUM_NAMES_IN_NW(ConditionMode, "equals", "not_equals", "greater", "less");

struct AnimatorParameter {
    NW_RECORD(AnimatorParameter)
    std::string name;
    int default_value = 0;
};

struct AnimatorState {
    NW_RECORD(AnimatorState)
    std::string name;
    AssetRef<AnimationClip> clip;  // none: the state holds the pose as it is
    float speed = 1;
    bool loop = true;  // false: the last frame holds
};

struct AnimatorCondition {
    NW_RECORD(AnimatorCondition)
    std::string parameter;
    ConditionMode mode = ConditionMode::Equals;
    int value = 0;
};

struct AnimatorTransition {
    NW_RECORD(AnimatorTransition)
    std::string from;  // a state name or "any"
    std::string to;
    std::vector<AnimatorCondition> conditions;
    float duration = 0;  // cross-fade seconds
};

class AnimatorController : public Asset {
    NW_ASSET(AnimatorController, "controllers")

    static constexpr std::string_view any_state = "any";

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::string default_state;  // empty: the first state
    std::vector<AnimatorTransition> transitions;

    bool finish_load(const std::function<void(std::string_view path, std::string_view message)>& report) override;
    // For controllers made in code: checks and builds as a load does, problems logged.
    void prepare();

    // After loading: the usable parameters and states, by index.
    int parameter_count() const { return static_cast<int>(parameter_names_.size()); }
    int find_parameter(std::string_view name) const;  // -1 when unknown
    const std::string& parameter_name(int index) const { return parameter_names_[static_cast<size_t>(index)]; }
    int parameter_default(int index) const { return parameter_defaults_[static_cast<size_t>(index)]; }
    int state_count() const { return static_cast<int>(state_list_.size()); }
    int find_state(std::string_view name) const;  // -1 when unknown
    const AnimatorState& state_at(int index) const { return states[state_list_[static_cast<size_t>(index)]]; }
    int entry_state() const { return entry_state_; }  // -1 without states

    struct Move {
        int to = -1;
        float duration = 0;
    };
    // The transition out of `current` that the parameter values allow, if any (to == -1).
    Move next_state(int current, const std::vector<int>& values) const;

private:
    struct Condition {
        int parameter;
        ConditionMode mode;
        int value;
    };
    struct Transition {
        int from;  // -1: any state
        int to;
        std::vector<Condition> conditions;
        float duration;
    };
    std::vector<std::string> parameter_names_;
    std::vector<int> parameter_defaults_;
    std::vector<size_t> state_list_;  // indexes into states; prepare() again after changing them
    std::vector<Transition> transition_list_;
    int entry_state_ = -1;
};

}  // namespace nw
