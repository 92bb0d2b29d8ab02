#pragma once
// What contact notifications and ray casts report.

#include "platform/core/math.h"

namespace nw {

class Collider;
class RigidBody;
class SceneObject;

// A contact that began in the last physics step, as seen by one of the two objects.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    SceneObject* object = nullptr;     // the other collider's own object
    RigidBody* rigid_body = nullptr;   // the other collider's body; nullptr when it is static
    Vec3 point;                        // a contact point, world space
    Vec3 normal;                       // unit, pointing from the other collider towards this one
    Vec3 relative_velocity;            // this side's velocity minus the other's, before the step
};

// The first thing a ray met.
struct RaycastHit {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;  // the hit collider's own object
    Vec3 point;                     // world space
    Vec3 normal;                    // unit, facing the ray
    float distance = 0;             // from the ray's origin
};

}  // namespace nw
