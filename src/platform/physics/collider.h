#pragma once
// Colliders: the solid or trigger shapes of a scene object. A collider belongs to the nearest
// enabled rigid body on its object or an ancestor (`attached_body`); without one it is static
// and follows its transform when code moves it. A trigger detects what overlaps it and never
// pushes. Colliders join the physics world while they are enabled on an active object.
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

    bool is_trigger = false;
    Vec3 center;  // in the object's local space

    // Set by code that moves this collider's object itself (a navigation agent): the collider
    // then acts as a kinematic body, so it counts as having a body for trigger pairs.
    bool driven_kinematically = false;

    ~Collider() override;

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

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // the world this collider is registered with
};

class BoxCollider : public Collider {
    NW_COMPONENT(BoxCollider)

    Vec3 size = Vec3::one();

    ColliderShape shape(Vec3 world_scale) const override;
    void check_fields() override;
};

class SphereCollider : public Collider {
    NW_COMPONENT(SphereCollider)

    float radius = 0.5f;

    ColliderShape shape(Vec3 world_scale) const override;
    void check_fields() override;
};

// A cylinder with half-sphere caps along one local axis; `height` is end to end.
class CapsuleCollider : public Collider {
    NW_COMPONENT(CapsuleCollider)

    float radius = 0.5f;
    float height = 2;
    int direction = 1;  // 0 = x, 1 = y, 2 = z

    ColliderShape shape(Vec3 world_scale) const override;
    void check_fields() override;
};

}  // namespace nw
