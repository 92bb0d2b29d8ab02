#pragma once
// Colliders: the solid or trigger shapes of a scene object. A collider belongs to the nearest
// enabled rigid body on its object or an ancestor (`attached_body`); without one it is static
// and follows its transform when code moves it. A trigger detects what overlaps it and never
// pushes. Colliders join the physics world while they are enabled on an active object.
// Their fields change only through setters, which tell the world they changed.
//
// Shape sizes are in the object's local units: the object's world scale stretches them
// (spheres and capsule radii take the largest of the scales involved).

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nw {

class PhysicsWorld;
class RigidBody;

// A world-space axis-aligned box.
struct Bounds {
    Vec3 min;
    Vec3 max;

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    bool contains(Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
};

enum class ShapeKind { Box, Sphere, Capsule };

// A collider's shape with the world scale applied, in world units, around the collider's
// centre. The physics world builds its library shapes from it.
struct ColliderShape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 half_extents;  // Box
    float radius = 0;   // Sphere, Capsule
    float height = 0;   // Capsule: end to end, caps included
    int axis = 1;       // Capsule: 0 = x, 1 = y, 2 = z
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
    NW_COMPONENT(Collider)

    ~Collider() override;

    bool is_trigger() const { return is_trigger_; }
    void set_is_trigger(bool is_trigger);
    // In the object's local space.
    Vec3 center() const { return center_; }
    void set_center(Vec3 center);
    // Set by code that moves this collider's object itself (a navigation agent): the collider
    // then acts as a kinematic body, so it counts as having a body for trigger pairs.
    bool driven_kinematically() const { return driven_kinematically_; }
    void set_driven_kinematically(bool driven);

    // The nearest enabled rigid body on this object or an ancestor, or nullptr (static).
    RigidBody* attached_body() const;
    // The world-space box around the shape as the transform places it now.
    Bounds bounds() const;
    // The shape with the world scale `world_scale` applied.
    virtual ColliderShape shape(Vec3 world_scale) const = 0;
    // Replaces bad field values (negative sizes, a wrong axis) with safe ones, one error line
    // each naming the scene, object and field. The physics world calls it before it builds.
    virtual void check_fields() = 0;

    void on_enable() override;
    void on_disable() override;

protected:
    // Logs that `field` was bad and what is used instead.
    void report_field(const char* field, const std::string& was, const std::string& used) const;
    // A length that must be a finite number of at least 0: a bad one is reported and mended.
    void check_length(const char* field, float& value, float fallback) const;
    // Tells the world this collider is registered with (if any) that a field changed.
    void fields_changed();
    // Stores `value` in `field` and sends the notice, unless it is already held.
    template <typename T>
    void change_field(T& field, T value) {
        if (field == value) return;
        field = value;
        fields_changed();
    }

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // the world this collider is registered with

    bool is_trigger_ = false;
    Vec3 center_;
    bool driven_kinematically_ = false;
};

class BoxCollider : public Collider {
    NW_COMPONENT(BoxCollider)

    Vec3 size() const { return size_; }
    void set_size(Vec3 size);

    ColliderShape shape(Vec3 world_scale) const override;
    void check_fields() override;

private:
    Vec3 size_ = Vec3::one();
};

class SphereCollider : public Collider {
    NW_COMPONENT(SphereCollider)

    float radius() const { return radius_; }
    void set_radius(float radius);

    ColliderShape shape(Vec3 world_scale) const override;
    void check_fields() override;

private:
    float radius_ = 0.5f;
};

// A cylinder with half-sphere caps along one local axis; `height` is end to end.
class CapsuleCollider : public Collider {
    NW_COMPONENT(CapsuleCollider)

    float radius() const { return radius_; }
    void set_radius(float radius);
    float height() const { return height_; }
    void set_height(float height);
    int direction() const { return direction_; }  // 0 = x, 1 = y, 2 = z
    void set_direction(int direction);

    ColliderShape shape(Vec3 world_scale) const override;
    void check_fields() override;

private:
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace nw
