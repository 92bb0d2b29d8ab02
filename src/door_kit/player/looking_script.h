#pragma once
// LookingScript: first-person look. Sits on the object that pitches (the camera); its parent is
// the body that yaws. Each frame the raw "Mouse X" / "Mouse Y" deltas add to the accumulated
// yaw and pitch, the pitch is held within +-75 degrees, and both rotations are rebuilt from the
// accumulated angles.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace nw {
class SceneObject;
}

namespace nw::game {

class LookingScript : public nw::Component {
    NW_COMPONENT(LookingScript)

    static constexpr float pitch_limit = 75.0f;

    float sensitivity = 5;                 // degrees per unit of raw axis input
    nw::Vec2 mouseLook;                    // accumulated yaw (x) and pitch (y), degrees
    nw::Ref<nw::SceneObject> character;    // the parent, taken before the first frame
    bool can_look = false;                 // set before the first frame

    void EnableLook() { can_look = true; }
    void DisableLook() { can_look = false; }
    // Locks the cursor to the screen centre and hides it; UnlockCursor frees and shows it.
    void LockCursor();
    void UnlockCursor();

    void on_start() override;
    void on_frame() override;
};

}  // namespace nw::game
