/*
 * Stores position, rotation and scale relative to the parent and works out world values by
 * recursing up parent_ until it is null. The world setters convert their argument into the
 * parent's space and end in the local setters. Those, like set_parent_transform, compare first and
 * call changed() after the write, so a watcher is called with the new value already in place.
 */
#include "platform/core/transform.h"

#include <cfloat>
#include <cmath>

#include "platform/core/log.h"

namespace nw {

namespace {

// Divides by the scale, mapping a zero scale axis to 0.
Vec3 unscale(Vec3 v, Vec3 s) {
    // 6 / 2 gives 3 and 6 / 0 gives 0; a scale too small to be a normal float counts as zero too,
    // and a negative one divides as usual.
    auto div = [](float a, float b) { return std::fabs(b) > FLT_MIN ? a / b : 0.0f; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

}  // namespace

void Transform::set_local_position(Vec3 position) {
    if (position == local_position_) return;
    local_position_ = position;
    changed();
}

void Transform::set_local_rotation(Quat rotation) {
    // Normalized first because the stored value is, so the comparison is of like with like; using
    // the conjugate as the inverse, as done below, also needs unit length.
    rotation = rotation.normalized();
    if (rotation == local_rotation_) return;
    local_rotation_ = rotation;
    changed();
}

void Transform::set_local_scale(Vec3 scale) {
    if (scale == local_scale_) return;
    local_scale_ = scale;
    changed();
}

void Transform::set_parent_transform(Transform* parent) {
    if (parent == parent_) return;
    // A loop in the chain would make the recursive world functions below run without end.
    for (const Transform* t = parent; t; t = t->parent_)
        if (t == this) {
            log::error("A transform cannot be parented to itself or to one of its descendants; parent kept");
            return;
        }
    parent_ = parent;
    changed();
}

void Transform::set_parent(Transform* parent, bool keep_world) {
    if (!keep_world) {
        set_parent_transform(parent);
        return;
    }
    // Read before the parent changes, since both are derived from it. With an unrotated, unscaled
    // new parent at x = 5, a child at world x = 12 ends with local x = 7. A watcher may be called
    // up to three times on the way, the first time with the old local values under the new parent.
    const Vec3 world_position = position();
    const Quat world_rotation = rotation();
    set_parent_transform(parent);
    set_position(world_position);
    set_rotation(world_rotation);
}

Vec3 Transform::position() const { return parent_ ? parent_->transform_point(local_position_) : local_position_; }

void Transform::set_position(Vec3 position) {
    set_local_position(parent_ ? parent_->inverse_transform_point(position) : position);
}

Quat Transform::rotation() const { return parent_ ? parent_->rotation() * local_rotation_ : local_rotation_; }

void Transform::set_rotation(Quat rotation) {
    set_local_rotation(parent_ ? parent_->rotation().conjugate() * rotation : rotation);
}

Vec3 Transform::lossy_scale() const {
    // The diagonal of R^-1 * M, R the world rotation and M the world matrix: how far each
    // local axis stretches along its own world direction.
    const Mat4 m = local_to_world_matrix();
    const Quat r = rotation();
    return {dot(r * Vec3::right(), m.transform_vector(Vec3::right())),
            dot(r * Vec3::up(), m.transform_vector(Vec3::up())),
            dot(r * Vec3::forward(), m.transform_vector(Vec3::forward()))};
}

Mat4 Transform::local_to_world_matrix() const {
    const Mat4 local = Mat4::trs(local_position_, local_rotation_, local_scale_);
    return parent_ ? parent_->local_to_world_matrix() * local : local;
}

Mat4 Transform::world_to_local_matrix() const {
    // The product of each level's own inverse, so a zero scale anywhere stays guarded.
    const Mat4 local_inverse = Mat4::trs(local_position_, local_rotation_, local_scale_).inverse_trs();
    return parent_ ? local_inverse * parent_->world_to_local_matrix() : local_inverse;
}

Vec3 Transform::transform_point(Vec3 point) const {
    const Vec3 in_parent = local_position_ + local_rotation_ * scale(point, local_scale_);
    return parent_ ? parent_->transform_point(in_parent) : in_parent;
}

// Undoes transform_point in reverse, the outermost parent first: with scale 2 and position 1 on an
// axis, 3 goes out as 7 and comes back as (7 - 1) / 2 = 3.
Vec3 Transform::inverse_transform_point(Vec3 point) const {
    const Vec3 in_parent = parent_ ? parent_->inverse_transform_point(point) : point;
    return unscale(local_rotation_.conjugate() * (in_parent - local_position_), local_scale_);
}

void Transform::translate(Vec3 delta, bool in_world) {
    set_position(position() + (in_world ? delta : transform_direction(delta)));
}

void Transform::rotate(Vec3 degrees, bool in_world) {
    const Quat turn = Quat::from_euler(degrees);
    // Multiplying on the left turns about the world axes, on the right about the transform's own.
    if (in_world)
        set_rotation(turn * rotation());
    else
        set_local_rotation(local_rotation_ * turn);
}

void Transform::look_at(Vec3 target, Vec3 up) {
    const Vec3 direction = target - position();
    if (direction.sqr_length() == 0) return;
    set_rotation(Quat::look_rotation(direction, up));
}

}  // namespace nw
