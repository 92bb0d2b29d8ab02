#pragma once
// NavAgent: moves its object over the scene's navigation mesh towards a destination, steering
// round walls and other agents, accelerating up to its speed and turning to face where it
// goes. It stops once the path left is within its stopping distance; with auto braking it
// slows down on the way in so that it stops there rather than overshooting.
//
// The navigation world moves agents after the frame's own hooks, in scaled time: at time
// scale 0 they stand still. An enabled agent on an active object is in the crowd. Moving the
// object's transform from other code puts the agent there (as `warp` does).
//
// An agent sets off triggers through its object's collider, which it drives as a kinematic
// body: an agent on an object without a collider passes through triggers unseen.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nw {

class NavWorld;

class NavAgent : public Component {
    NW_COMPONENT(NavAgent)

    float speed = 3.5f;          // top speed, units a second
    float acceleration = 8;      // units a second, each second
    float angular_speed = 120;   // degrees a second
    float stopping_distance = 0;
    bool auto_braking = true;
    float radius = 0.5f;         // how much room it keeps from other agents
    float height = 2;
    float base_offset = 0;       // the object's height above the mesh

    // Run-time state, kept up to date by the navigation world.
    Vec3 destination;
    float remaining_distance = 0;  // along the path; 0 without one
    Vec3 velocity;
    bool is_stopped = false;
    bool has_path = false;  // a path is being followed or searched for

    // Plans a path to the mesh point nearest `target`. False when the scene has no mesh or
    // nothing of it is near the target; the agent then keeps what it was doing. Asked before
    // the agent is on the mesh (the scene not baked yet, a spawner still placing it), the
    // destination is kept for then.
    bool set_destination(Vec3 target);
    // The destination at the target object's world position, for scene wiring ("GoTo").
    bool go_to(SceneObject* target);
    // Halts where it is (slowing at its acceleration) and keeps its path; Resume goes on.
    void stop();
    void resume();
    // Puts the agent at the mesh point nearest `position` at once, keeping its destination.
    // False when there is no mesh near it (the object moves there all the same).
    bool warp(Vec3 position);
    // In the crowd: the scene has a mesh and the agent stands on it.
    bool on_mesh() const { return slot_ >= 0; }

    void on_enable() override;
    void on_disable() override;

private:
    friend class NavWorld;
    NavWorld* world_ = nullptr;     // set while the world knows this agent
    int slot_ = -1;                 // the crowd's slot while on the mesh
    bool has_destination_ = false;  // a destination was given: kept through warps and bakes
    bool warned_ = false;           // why it cannot walk has been reported (once per agent)
    bool placement_due_ = false;    // joined off the mesh: tried again (and reported) next frame
    Vec3 written_position_;         // where the world last put the object, or tried to
};

}  // namespace nw
