/*
 * Connects an agent component to the scene's navigation world, which does the path planning and
 * movement. Enabling marks the object's colliders as driven and joins the world; disabling undoes
 * both. Commands check their input here and are then passed on through world_, while stopping and
 * resuming only flip a flag.
 */
#include "platform/nav/nav_agent.h"

#include <cmath>

#include "platform/core/engine_context.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_world.h"

namespace nw {

void NavAgent::describe(Describe<NavAgent>& d) {
    d.field("speed", &NavAgent::speed);
    d.field("acceleration", &NavAgent::acceleration);
    d.field("angular_speed", &NavAgent::angular_speed);
    d.field("stopping_distance", &NavAgent::stopping_distance);
    d.field("auto_braking", &NavAgent::auto_braking);
    d.field("radius", &NavAgent::radius);
    d.field("height", &NavAgent::height);
    d.field("base_offset", &NavAgent::base_offset);
    d.state("destination", &NavAgent::destination);
    d.state("remaining_distance", &NavAgent::remaining_distance);
    d.state("velocity", &NavAgent::velocity);
    d.state("is_stopped", &NavAgent::is_stopped);
    d.state("has_path", &NavAgent::has_path);
    d.op("SetDestination", &NavAgent::set_destination);
    d.op("GoTo", &NavAgent::go_to);
    d.op("Stop", &NavAgent::stop);
    d.op("Resume", &NavAgent::resume);
    d.op("Warp", &NavAgent::warp);
}

namespace {
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void NavAgent::on_enable() {
    // This comes before joining and happens even without a world: gather_static_geometry skips
    // driven colliders, so a bake does not turn the agent itself into an obstacle.
    set_colliders_driven_kinematically(object(), true);
    if (NavWorld* world = engine().service<NavWorld>()) {
        world->join(*this);
    } else if (!warned_) {
        // Disabling does not clear the flag, so switching the agent off and on does not repeat the
        // warning.
        warned_ = true;
        log::warningf("NavAgent on '{}': the scene has no navigation mesh", object().name());
    }
}

void NavAgent::on_disable() {
    if (world_) world_->leave(*this);
    set_colliders_driven_kinematically(object(), false);
}

bool NavAgent::set_destination(Vec3 target) {
    if (!finite(target)) {
        log::errorf("NavAgent on '{}': SetDestination({}, {}, {}) is not a point; the agent keeps its course",
                    object().name(), target.x, target.y, target.z);
        return false;
    }
    // With no world_ the target is not recorded here and the answer is false.
    return world_ && world_->set_destination(*this, target);
}

void NavAgent::stop() { is_stopped = true; }
void NavAgent::resume() { is_stopped = false; }

bool NavAgent::warp(Vec3 position) {
    if (!finite(position)) {
        log::errorf("NavAgent on '{}': Warp({}, {}, {}) is not a point; the agent stays", object().name(), position.x,
                    position.y, position.z);
        return false;
    }
    // The object moves before the world is asked, so false has two meanings: a non-finite position
    // left the object alone, while a finite one moved it without the agent being placed on the
    // mesh.
    transform().set_position(position);
    return world_ && world_->warp(*this, position);
}

bool NavAgent::go_to(SceneObject* target) {
    if (!target) {
        log::errorf("NavAgent on '{}': GoTo needs a target object", object().name());
        return false;
    }
    return set_destination(target->transform().position());
}

}  // namespace nw
