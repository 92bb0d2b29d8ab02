#pragma once
// Animator: plays the states of an AnimatorController on its object, moved by the
// controller's integer parameters, at a playback speed. Each frame (step 6) it takes the first
// transition the parameters allow, advances the current state by the scaled frame time times
// `speed` times the state's speed, writes the pose, and then runs the inverse-kinematics pass:
// every other live component of its object gets on_ik_pass(), in which it may set goals here
// (look-at position and weight; position and rotation goals with weights per hand and foot).
// The goals stay as last set; the animator keeps them for the pose and shows them as state.
// Bones are not solved.

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/pose_mixer.h"

namespace nw {

enum class IkGoal { LeftHand, RightHand, LeftFoot, RightFoot };

NW_ENUM_NAMES_IN_NW(IkGoal, "LeftHand", "RightHand", "LeftFoot", "RightFoot");

struct IkGoalPose {
    NW_RECORD(IkGoalPose)
    IkGoal goal = IkGoal::LeftHand;
    Vec3 position;
    float position_weight = 0;
    Quat rotation;
    float rotation_weight = 0;
};

struct AnimatorValue {
    NW_RECORD(AnimatorValue)
    std::string name;
    int value = 0;
};

class Animator : public AnimatedComponent {
    NW_COMPONENT(Animator)

    AssetRef<AnimatorController> controller;
    float speed = 1;  // playback speed multiplier

    // Run-time state: the current state, its playback time, the parameter values.
    std::string state;
    float state_time = 0;
    std::vector<AnimatorValue> parameters;

    // An unknown parameter name is one error line (once per name) and changes nothing.
    void SetInteger(const std::string& name, int value) { set_integer(name, value); }
    void set_integer(std::string_view name, int value);
    // The value, or 0 after an error line for an unknown name.
    int get_integer(std::string_view name) const;
    const std::string& current_state() const { return state; }

    // Inverse-kinematics goals. Weights are clamped to 0..1; a value that is not finite is an
    // error line and leaves the goal as it was.
    void set_look_at_position(Vec3 position);
    void set_look_at_weight(float weight);
    void set_ik_position(IkGoal goal, Vec3 position);
    void set_ik_position_weight(IkGoal goal, float weight);
    void set_ik_rotation(IkGoal goal, Quat rotation);
    void set_ik_rotation_weight(IkGoal goal, float weight);
    Vec3 look_at_position() const { return look_at_position_; }
    float look_at_weight() const { return look_at_weight_; }
    Vec3 ik_position(IkGoal goal) const { return goal_of(goal).position; }
    float ik_position_weight(IkGoal goal) const { return goal_of(goal).position_weight; }
    Quat ik_rotation(IkGoal goal) const { return goal_of(goal).rotation; }
    float ik_rotation_weight(IkGoal goal) const { return goal_of(goal).rotation_weight; }

    void animate(float dt) override;

private:
    void bind();
    void enter(int index, float duration);
    void run_ik_pass();
    int parameter_or_report(std::string_view name) const;
    void report_once(const std::string& key, const std::string& message) const;
    bool finite_or_report(bool finite, const char* what) const;
    const IkGoalPose& goal_of(IkGoal goal) const;
    IkGoalPose* goal_slot(IkGoal goal);

    Vec3 look_at_position_;
    float look_at_weight_ = 0;
    // One pose per IkGoal, in its order, with no weight.
    static std::vector<IkGoalPose> one_per_goal();
    std::vector<IkGoalPose> ik_goals_ = one_per_goal();

    const AnimatorController* bound_ = nullptr;  // the controller the values belong to
    std::vector<int> values_;
    int current_ = -1;
    long long started_frame_ = -1;  // no advance in the frame a state is entered
    bool fading_ = false;
    float fade_ = 1;
    float fade_rate_ = 0;
    PoseMixer mixer_{this};
    std::vector<Ref<Component>> ik_targets_;
    mutable std::set<std::string> reported_;
};

}  // namespace nw
