#pragma once
// DoorController: a self-contained door worked with the T key. It sits on a trigger volume
// whose parent object is the door: a ClipPlayer with "Door_Open", "Door_Close" and optionally
// "Door_Jam", and a BoxCollider that blocks the doorway. While anything is inside the volume
// (no tag is tested) the prompt object is shown and T works the door; a door with `keyNeeded`
// jams until its KeyController hands over the key.

#include <vector>

#include "platform/anim/clip_player.h"
#include "platform/core/component.h"
#include "platform/core/enum_info.h"
#include "platform/core/handle.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace nw::game {

class DoorController : public nw::Component {
    NW_COMPONENT(DoorController)

    enum class DoorState { Closed, Opened, Jammed };

    static constexpr const char* open_clip = "Door_Open";
    static constexpr const char* close_clip = "Door_Close";
    static constexpr const char* jam_clip = "Door_Jam";

    // Designer settings.
    bool keyNeeded = false;
    nw::Ref<nw::SceneObject> keyObject;     // only tested for presence
    nw::Ref<nw::SceneObject> txtToDisplay;  // the prompt object; carries a Text
    // Run-time state.
    bool gotKey = false;
    bool playerInZone = false;
    bool doorOpened = false;  // flips on every accepted press
    nw::Ref<nw::ClipPlayer> doorAnim;        // the parent's, taken before the first frame
    nw::Ref<nw::BoxCollider> doorCollider;   // the parent's, taken before the first frame
    DoorState doorState = DoorState::Closed;

    void on_start() override;
    void on_frame() override;
    void on_trigger_enter(nw::Collider& other) override;
    void on_trigger_leave(nw::Collider& other) override;

private:
    void show_prompt();
    void press();
    bool anim_playing() const;
    void play(const char* clip);
    // Drops colliders that were destroyed while inside.
    void forget_absent();

    std::vector<nw::Handle> inside_;  // every collider inside the volume now
    bool reported_no_text_ = false;
};

}  // namespace nw::game

NW_ENUM_NAMES(nw::game::DoorController::DoorState, "Closed", "Opened", "Jammed");
