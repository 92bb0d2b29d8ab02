#pragma once
// PickDropManager: a stop in a level, a parking area (a trigger object whose transform defines
// the area's own space) with a required heading. Each frame it checks whether the watched
// object stands inside the area with the right heading; the first time it does, the stop
// performs its pick-up (the vehicle is held, BusStopped is raised) and its drop-off (the
// vehicle is held, and with `levelEndDrop` the level completes 10 game seconds later), each at
// most once. Two seconds after either, the vehicle is released again (drag back to 0.05) and
// MoveBus is raised, so it can drive on to the next stop.
//
// In the area: the watched position P, taken into the parking area's local space (inverse of
// its position, rotation and scale), has |x| < 0.1 and |z| < 0.1; height plays no part.
// Heading: h = |y| of the watched object's Euler angles turned by the area's rotation, and
// y = this object's own local Euler y; right when y - rotaionMargin < h < y + rotaionMargin.
//
// PickCounter and DropCounter count pick-ups and drop-offs across plays in the settings store
// and raise a flag once ten are reached (the pick-up count keeps growing, the drop-off count
// stops at 10).

#include <functional>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/notification.h"
#include "platform/core/ref.h"

namespace nw {
class SceneObject;
}

namespace nw::game {

class PickDropManager : public nw::Component {
    NW_COMPONENT(PickDropManager)

    using busAtStop = std::function<void()>;
    using busMove = std::function<void()>;

    // The area's half size in its own space, and the drag that holds a vehicle at a stop.
    static constexpr float area_half_size = 0.1f;
    static constexpr float held_drag = 30;
    static constexpr float released_drag = 0.05f;

    bool ispick = false;
    bool isdrop = false;
    nw::Ref<nw::SceneObject> otherObjTrigger;  // the watched object; it carries a rigid body
    nw::Ref<nw::SceneObject> parkingTrigger;
    float rotaionMargin = 10;  // degrees
    nw::EventList dropEvnt;    // for scene wiring; the stop itself never invokes it
    static inline nw::Notification<> BusStopped;
    static inline nw::Notification<> MoveBus;
    bool levelEndDrop = false;

    void PickCounter();
    void DropCounter();

    // Whether the watched object stands in the area with the right heading now.
    bool at_stop() const;

    void on_frame() override;

private:
    void OnLevelEnd();
    void LateCall();
    // The release of the vehicle after a drop-off.
    void ChangeCharacterStateDrop();
    // The release of the vehicle after a pick-up or drop-off: drag back, then MoveBus.
    void PickDropComplete();
    // Sets the watched object's linear drag; a watched object without a rigid body is one
    // error line and the stop goes on.
    void set_drag(float drag);
};

}  // namespace nw::game
