#include "platform/nav/nav_world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_crowd.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh_settings.h"
#include "platform/time/frame_clock.h"
#include "platform/core/engine_context.h"

namespace nw {

namespace {

// A long frame is steered in steps no longer than this, so braking stays on its mark.
constexpr float max_step = 1.0f / 30;
// A transform further than this from where the world put it was moved by other code.
constexpr float moved_tolerance = 1e-3f;
// Slower than this (units a second) an agent keeps its facing.
constexpr float turning_speed = 0.05f;

float non_negative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

// From the point on the mesh up to the object's position.
Vec3 offset_of(const NavAgent& agent) {
    return Vec3::up() * (std::isfinite(agent.base_offset) ? agent.base_offset : 0.0f);
}

Vec3 feet_of(const NavAgent& agent) { return agent.transform().position() - offset_of(agent); }

// Top speed for the next step of `dt`: none while stopped or within the stopping distance, and
// with auto braking no more than lets the agent stop at its acceleration where it should.
NavSteering steering_for(const NavAgent& agent, NavRoute route, float dt) {
    NavSteering s;
    s.radius = non_negative(agent.radius);
    s.height = std::max(non_negative(agent.height), 0.01f);
    s.acceleration = non_negative(agent.acceleration);
    s.max_speed = agent.is_stopped ? 0.0f : non_negative(agent.speed);
    if (route == NavRoute::Valid) {
        const float left = agent.remaining_distance - agent.velocity.length() * dt - non_negative(agent.stopping_distance);
        if (left <= 0)
            s.max_speed = 0;
        else if (agent.auto_braking)
            s.max_speed = std::min(s.max_speed, std::sqrt(2 * s.acceleration * left));
    }
    return s;
}

}  // namespace

NavWorld::NavWorld() = default;

NavWorld::~NavWorld() {
    crowd_.reset();
    for (NavAgent* agent : agents_) {
        agent->world_ = nullptr;
        agent->slot_ = -1;
    }
}

// [SECTION] bake

void NavWorld::scene_started(Scene& scene) { rebake(scene); }

NavStatus NavWorld::rebake(Scene& scene) { return bake(scene, gather_static_geometry(scene)); }

NavStatus NavWorld::bake(Scene& scene, const NavGeometry& geometry) {
    for (NavAgent* agent : agents_) agent->slot_ = -1;
    crowd_.reset();  // it steers over the old mesh

    NavBakeSettings settings;
    const NavMeshSettings* custom = scene.find_object_of_type<NavMeshSettings>(true);
    if (custom) settings = custom->bake_settings();
    NavBakeResult result = mesh_.bake(geometry, settings);
    if (result.status == NavStatus::InvalidSettings) {
        log::errorf("NavMeshSettings on '{}' in scene '{}': {}; the scene bakes with the defaults",
                    custom->object().name(), scene.name(), result.detail);
        result = mesh_.bake(geometry, {});
    }
    baked_scene_ = &scene;

    // A bake that worked, or a scene without walkable ground (a menu), is not news for the log;
    // agents in a scene without a mesh warn for themselves.
    if (result.ok()) {
        crowd_ = std::make_unique<NavCrowd>(mesh_, crowd_capacity);
    } else if (result.status != NavStatus::NoWalkableGeometry) {
        log::errorf("Navigation mesh of scene '{}' not baked ({}): {}", scene.name(), nav_status_name(result.status),
                    result.detail);
    }
    for (NavAgent* agent : agents_)
        if (&agent->scene() == &scene) place(*agent, feet_of(*agent), false);
    return result.status;
}

// [SECTION] agents joining and leaving

void NavWorld::join(NavAgent& agent) {
    agents_.push_back(&agent);
    agent.world_ = this;
    agent.slot_ = -1;
    // An agent of a scene not baked yet (its objects come before the bake) waits for it.
    if (&agent.scene() == baked_scene_) place(agent, feet_of(agent), false);
}

void NavWorld::leave(NavAgent& agent) {
    remove_from_crowd(agent);
    std::erase(agents_, &agent);
    agent.world_ = nullptr;
}

void NavWorld::remove_from_crowd(NavAgent& agent) {
    if (crowd_ && agent.slot_ >= 0) crowd_->remove(agent.slot_);
    agent.slot_ = -1;
}

void NavWorld::warn(NavAgent& agent, const std::string& why) {
    if (agent.warned_) return;
    agent.warned_ = true;
    log::warningf("NavAgent on '{}': {}", agent.object().name(), why);
}

bool NavWorld::place(NavAgent& agent, Vec3 feet, bool report) {
    if (!crowd_ || !crowd_->ok()) {
        agent.placement_due_ = false;
        warn(agent, "the scene has no navigation mesh");
        return false;
    }
    // Where it was tried: moved from there, it is tried again.
    agent.written_position_ = agent.transform().position();
    agent.placement_due_ = !report;
    const NavPoint at = mesh_.nearest_point(feet);
    if (!at.ok()) {
        if (report)
            warn(agent, fmt::format("no navigation mesh near ({}, {}, {}); it stays where it is", feet.x, feet.y, feet.z));
        return false;
    }
    agent.slot_ = crowd_->add(at.position, steering_for(agent, NavRoute::None, 0));
    if (agent.slot_ < 0) {
        if (report) warn(agent, fmt::format("the scene already moves {} agents; it stays where it is", crowd_->capacity()));
        return false;
    }
    agent.placement_due_ = false;
    if (agent.has_destination_ && crowd_->move_to(agent.slot_, agent.destination)) agent.has_path = true;
    return true;
}

bool NavWorld::set_destination(NavAgent& agent, Vec3 target) {
    if (agent.slot_ < 0) {
        // No mesh, or not on it (reported already).
        if (&agent.scene() == baked_scene_ && !agent.placement_due_) return false;
        // Asked for once the agent is on the mesh: after the bake, or once a spawner placed it.
        agent.destination = target;
        agent.has_destination_ = true;
        return true;
    }
    if (!crowd_->move_to(agent.slot_, target)) return false;
    agent.destination = target;
    agent.has_destination_ = true;
    agent.has_path = true;
    return true;
}

bool NavWorld::warp(NavAgent& agent, Vec3 position) {
    if (&agent.scene() != baked_scene_) return false;
    remove_from_crowd(agent);
    if (!place(agent, position - offset_of(agent), true)) return false;
    agent.transform().set_position(crowd_->position(agent.slot_) + offset_of(agent));
    agent.written_position_ = agent.transform().position();
    agent.velocity = {};
    return true;
}

// [SECTION] the frame

void NavWorld::late_frame(Scene& scene) {
    if (!crowd_ || &scene != baked_scene_ || agents_.empty()) return;
    // Agents moved by other code go where they were put. One that joined off the mesh is
    // reported only now, after a spawner had the chance to put it in its place.
    for (NavAgent* agent : agents_) {
        if (!agent->alive()) continue;
        const Vec3 at = agent->transform().position();
        const bool moved = distance(at, agent->written_position_) > moved_tolerance;
        if (moved || (agent->slot_ < 0 && agent->placement_due_)) warp(*agent, at);
    }

    const float dt = scene.engine().clock().delta_time();
    if (!(dt > 0)) return;  // frozen: agents stand still

    const int steps = std::max(1, static_cast<int>(std::ceil(dt / max_step)));
    for (int i = 0; i < steps; ++i) step(dt / static_cast<float>(steps));

    for (NavAgent* agent : agents_)
        if (agent->slot_ >= 0 && agent->alive()) write_back(*agent, dt);
}

void NavWorld::step(float dt) {
    for (NavAgent* agent : agents_)
        if (agent->slot_ >= 0 && agent->alive())
            crowd_->set_steering(agent->slot_, steering_for(*agent, crowd_->route(agent->slot_), dt));
    crowd_->update(dt);
    for (NavAgent* agent : agents_) {
        if (agent->slot_ < 0 || !agent->alive()) continue;
        const NavRoute route = crowd_->route(agent->slot_);
        agent->velocity = crowd_->velocity(agent->slot_);
        agent->has_path = route == NavRoute::Valid || route == NavRoute::Pending;
        agent->remaining_distance = crowd_->remaining_distance(agent->slot_);
    }
}

void NavWorld::write_back(NavAgent& agent, float dt) {
    Transform& t = agent.transform();
    t.set_position(crowd_->position(agent.slot_) + offset_of(agent));
    agent.written_position_ = t.position();
    const Vec3 heading{agent.velocity.x, 0, agent.velocity.z};
    if (heading.length() > turning_speed)
        t.set_rotation(rotate_towards(t.rotation(), Quat::look_rotation(heading), non_negative(agent.angular_speed) * dt));
}

}  // namespace nw
