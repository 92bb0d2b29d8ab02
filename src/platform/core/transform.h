#pragma once
// Transform: an object's position, rotation and scale relative to its parent transform, and
// the world values derived from the parent chain. The scene object owning a transform keeps
// the hierarchy (its children list) and tells the transform its parent; the transform only
// points up to the parent and never owns it.
//
// World values are computed by walking the parent chain on each call, so they are never stale.
// A zero scale axis collapses that axis: going from world to local space maps it to 0 instead
// of dividing by zero.

#include <cstdint>

#include "platform/core/math.h"

namespace nw {

class SceneObject;
class TransformWatcher;
namespace transform_watch {
void watch(SceneObject& object, TransformWatcher& watcher);
bool is_watched_by(const SceneObject& object, const TransformWatcher& watcher);
}  // namespace transform_watch

class Transform {
public:
    Transform() = default;
    // A transform belongs to one object, and a watch to one transform (transform_watch.h).
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform() {
        if (watch_) release_watch();
    }

    Vec3 local_position() const { return local_position_; }
    void set_local_position(Vec3 position);
    // Stored normalized.
    Quat local_rotation() const { return local_rotation_; }
    void set_local_rotation(Quat rotation);
    Vec3 local_euler_angles() const { return local_rotation_.to_euler(); }
    void set_local_euler_angles(Vec3 degrees) { set_local_rotation(Quat::from_euler(degrees)); }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 scale);

    Transform* parent() const { return parent_; }
    // For the owning scene object when it reparents: only replaces the pointer, so the local
    // values stay and the world values follow the new parent. Refuses a parent that is this
    // transform or one of its descendants (logged, parent kept).
    void set_parent_transform(Transform* parent);
    // Reparents; with keep_world the world position and rotation stay as they were and the
    // local values change to match (the local scale is kept as it is).
    void set_parent(Transform* parent, bool keep_world = true);

    Vec3 position() const;
    void set_position(Vec3 position);
    Quat rotation() const;
    void set_rotation(Quat rotation);
    Vec3 euler_angles() const { return rotation().to_euler(); }
    void set_euler_angles(Vec3 degrees) { set_rotation(Quat::from_euler(degrees)); }
    // The world scale along this transform's own axes; approximate when a rotated child sits
    // under a non-uniformly scaled parent (the world matrix is then skewed).
    Vec3 lossy_scale() const;

    // World directions of the local axes, unit length.
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 right() const { return rotation() * Vec3::right(); }

    Mat4 local_to_world_matrix() const;
    Mat4 world_to_local_matrix() const;

    // Local point to world point (scale, rotation and position of the whole chain).
    Vec3 transform_point(Vec3 point) const;
    Vec3 inverse_transform_point(Vec3 point) const;
    // Directions follow rotation only; length is kept.
    Vec3 transform_direction(Vec3 direction) const { return rotation() * direction; }
    Vec3 inverse_transform_direction(Vec3 direction) const { return rotation().conjugate() * direction; }

    // Moves by `delta`, given along this transform's own axes unless in_world.
    void translate(Vec3 delta, bool in_world = false);
    // Turns by Euler angles about this transform's own axes, or the world axes if in_world.
    void rotate(Vec3 degrees, bool in_world = false);
    // Turns so forward points at the world point `target`, up as close to `up` as it can be.
    // A target at the own position leaves the rotation as it is.
    void look_at(Vec3 target, Vec3 up = Vec3::up());

    // Counts changes of the local values and of the parent; a reader compares it with the
    // count it saw last. A set to the value already held is no change. A moved ancestor
    // shows in the ancestor's count, not in this one.
    std::uint32_t version() const { return version_; }

private:
    friend void transform_watch::watch(SceneObject&, TransformWatcher&);
    friend bool transform_watch::is_watched_by(const SceneObject&, const TransformWatcher&);

    void changed() {
        ++version_;
        if (watch_) notify_watch();
    }
    void notify_watch();
    void release_watch();

    Vec3 local_position_;
    Quat local_rotation_;
    Vec3 local_scale_ = Vec3::one();
    Transform* parent_ = nullptr;
    std::uint32_t version_ = 0;
    std::uint32_t watch_ = 0;  // 1 + its slot in this thread's watch table, 0 for none
};

}  // namespace nw
