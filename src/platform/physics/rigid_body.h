#pragma once
// RigidBody: makes its object (and the colliders on it and below it) move under gravity,
// forces and contacts. A kinematic body moves only where code puts it and pushes dynamic
// bodies out of its way. Writing the transform of a dynamic body's object teleports it.

#include <optional>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nw {

class PhysicsWorld;

// How add_force reads its vector: a force (N, over the next step) or an impulse (N s, at once)
// divide by the mass; an acceleration (m/s^2, over the next step) or a velocity change (m/s,
// at once) do not.
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// What the physics world reads from a body before each step and writes back after it.
struct RigidBodyState {
    Vec3 velocity;          // world, m/s
    Vec3 angular_velocity;  // world, radians/s
    Vec3 force;             // world, gathered until the next step
    std::optional<Vec3> move_position;
    std::optional<Quat> move_rotation;
    bool sleep_requested = false;
    bool wake_requested = false;
    bool sleeping = false;
};

class RigidBody : public Component {
    NW_COMPONENT(RigidBody)

    float mass = 1;
    float drag = 0;             // linear: the velocity loses drag x dt of itself each step
    float angular_drag = 0.05f;
    bool use_gravity = true;
    bool is_kinematic = false;
    bool freeze_rotation = false;  // all three axes
    bool freeze_rotation_x = false;
    bool freeze_rotation_y = false;
    bool freeze_rotation_z = false;

    ~RigidBody() override;

    Vec3 velocity() const { return state_.velocity; }
    void set_velocity(Vec3 velocity);
    Vec3 angular_velocity() const { return state_.angular_velocity; }
    void set_angular_velocity(Vec3 radians_per_second);

    // `force` in world axes. Impulses and velocity changes show in velocity() at once.
    void add_force(Vec3 force, ForceMode mode = ForceMode::Force);
    // `force` in the body's own axes (x right, y up, z forward of its object).
    void add_relative_force(Vec3 force, ForceMode mode = ForceMode::Force);

    // Moves the body there during the next step: a kinematic body sweeps and pushes what is
    // in its way; a dynamic one is placed there, keeping its velocity.
    void move_position(Vec3 position);
    void move_rotation(Quat rotation);

    // A sleeping body stays still, costs nothing, and wakes when touched or pushed.
    void sleep();
    void wake_up();
    bool is_sleeping() const { return state_.sleeping; }

    // Replaces bad field values (a mass that is not above 0, negative drag) with safe ones,
    // one error line each naming the scene, object and field.
    void check_fields();

    void on_enable() override;
    void on_disable() override;

    // The physics world's side of the body; game code uses the operations above.
    RigidBodyState& physics_state() { return state_; }

private:
    friend class PhysicsWorld;
    void report_field(const char* field, float was, float used) const;

    PhysicsWorld* world_ = nullptr;
    RigidBodyState state_;
};

}  // namespace nw

NW_ENUM_NAMES(nw::ForceMode, "Force", "Impulse", "VelocityChange", "Acceleration");
