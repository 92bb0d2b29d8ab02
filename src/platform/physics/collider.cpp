/*
 * Turns a collider's fields and its object's world scale into a world-unit shape, and keeps the
 * physics world informed of changes. Enabling looks up the PhysicsWorld service and registers the
 * collider. From then on each setter that really changes a value sends a notice through
 * fields_changed. The backend calls check_fields before shape, so bad values are mended and logged
 * before a library shape is built from them.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/engine_context.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shape_overlap.h"

namespace nw {

namespace {

Vec3 abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
// The larger magnitude, sign dropped, so a mirrored scale still gives a positive size: max_of(-3,
// 2) is 3.
float max_of(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
std::string text(Vec3 v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// driven_kinematically_ is not described here; code sets it at run time.
void Collider::describe(Describe<Collider>& d) {
    d.field("is_trigger", &Collider::is_trigger_);
    d.field("center", &Collider::center_);
}

void Collider::set_is_trigger(bool is_trigger) { change_field(is_trigger_, is_trigger); }
void Collider::set_center(Vec3 center) { change_field(center_, center); }
void Collider::set_driven_kinematically(bool driven) { change_field(driven_kinematically_, driven); }

// While world_ is null the new value is only stored; registration reads the fields afresh.
void Collider::fields_changed() {
    if (world_) world_->collider_changed(*this);
}

Collider::~Collider() {
    // Freed without its on_disable (a scene dropped without teardown): forget it quietly.
    if (world_) world_->forget(*this);
}

// A disabled body does not end the search: the walk goes on to the ancestors, so the collider can
// attach to one further up.
RigidBody* Collider::attached_body() const {
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (RigidBody* body = o->get_component<RigidBody>(); body && body->is_active_and_enabled()) return body;
    return nullptr;
}

// Computed anew on each call. The centre goes through the whole transform, while the shape takes
// only its scale.
Bounds Collider::bounds() const {
    const Transform& t = transform();
    return placed_bounds({shape(t.lossy_scale()), t.transform_point(center_), t.rotation()});
}

void Collider::on_enable() {
    world_ = engine().service<PhysicsWorld>();
    if (world_) world_->add_collider(*this);
}

void Collider::on_disable() {
    // Leaves for whatever this collider was in (or held) are sent from here, while the
    // object and its hierarchy can still be read.
    if (PhysicsWorld* world = world_) world->remove_collider(*this);
}

void Collider::report_field(const char* field, const std::string& was, const std::string& used) const {
    log::errorf("Scene '{}', object '{}': {} '{}' is {}; using {}", scene().name(), object().name(), type_info().name,
                field, was, used);
}

// [SECTION] box

void BoxCollider::describe(Describe<BoxCollider>& d) {
    d.base<Collider>();
    d.field("size", &BoxCollider::size_);
}

void BoxCollider::set_size(Vec3 size) { change_field(size_, size); }

ColliderShape BoxCollider::shape(Vec3 world_scale) const {
    ColliderShape s;
    s.kind = ShapeKind::Box;
    // Size (1, 2, 1) under scale (-2, 1, 1) gives half extents (1, 1, 0.5).
    s.half_extents = abs(scale(size_, world_scale)) * 0.5f;
    return s;
}

void BoxCollider::check_fields() {
    // Tested before the sign, because NaN < 0 is false and would slip through. The mended value is
    // written directly, not through change_field, so it sends no notice.
    if (!finite(size_)) {
        report_field("size", "not a number", "(1, 1, 1)");
        size_ = Vec3::one();
    } else if (size_.x < 0 || size_.y < 0 || size_.z < 0) {
        report_field("size", "negative " + text(size_), text(abs(size_)));
        size_ = abs(size_);
    }
}

// [SECTION] sphere

void SphereCollider::describe(Describe<SphereCollider>& d) {
    d.base<Collider>();
    d.field("radius", &SphereCollider::radius_);
}

void SphereCollider::set_radius(float radius) { change_field(radius_, radius); }

ColliderShape SphereCollider::shape(Vec3 world_scale) const {
    ColliderShape s;
    s.kind = ShapeKind::Sphere;
    // A sphere stays a sphere under uneven scale: radius 0.5 with scale (1, -3, 2) becomes 1.5.
    s.radius = std::fabs(radius_) * std::max(max_of(world_scale.x, world_scale.y), std::fabs(world_scale.z));
    return s;
}

// Mends `value` in place. Infinities count as "not a number" too and take the fallback, while a
// finite negative keeps its magnitude: -2 becomes 2.
void Collider::check_length(const char* field, float& value, float fallback) const {
    if (!std::isfinite(value)) {
        report_field(field, "not a number", fmt::format("{}", fallback));
        value = fallback;
    } else if (value < 0) {
        report_field(field, fmt::format("negative ({})", value), fmt::format("{}", -value));
        value = -value;
    }
}

void SphereCollider::check_fields() { check_length("radius", radius_, 0.5f); }

// [SECTION] capsule

void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
    d.base<Collider>();
    d.field("radius", &CapsuleCollider::radius_);
    d.field("height", &CapsuleCollider::height_);
    d.field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::set_radius(float radius) { change_field(radius_, radius); }
void CapsuleCollider::set_height(float height) { change_field(height_, height); }
void CapsuleCollider::set_direction(int direction) { change_field(direction_, direction); }

ColliderShape CapsuleCollider::shape(Vec3 world_scale) const {
    ColliderShape s;
    s.kind = ShapeKind::Capsule;
    // bounds() can get here before check_fields has run, so a wrong axis falls back to y here as
    // well.
    s.axis = direction_ >= 0 && direction_ <= 2 ? direction_ : 1;
    const float along = s.axis == 0 ? world_scale.x : s.axis == 2 ? world_scale.z : world_scale.y;
    const float across = s.axis == 0   ? max_of(world_scale.y, world_scale.z)
                         : s.axis == 2 ? max_of(world_scale.x, world_scale.y)
                                       : max_of(world_scale.x, world_scale.z);
    // With radius 0.5, height 2, axis y and scale (3, 1, 2), across is 3 and the radius 1.5; the
    // scaled height 2 is then raised to 3, which leaves just the two caps.
    s.radius = std::fabs(radius_) * across;
    // A capsule is never shorter than its two caps.
    s.height = std::max(std::fabs(height_ * along), 2 * s.radius);
    return s;
}

// Each field is checked on its own, so one call can log three errors. A height below twice the
// radius is not reported; shape() raises it.
void CapsuleCollider::check_fields() {
    check_length("radius", radius_, 0.5f);
    check_length("height", height_, 2.0f);
    if (direction_ < 0 || direction_ > 2) {
        report_field("direction", fmt::format("{} (not 0, 1 or 2 for x, y, z)", direction_), "1 (y)");
        direction_ = 1;
    }
}

}  // namespace nw
