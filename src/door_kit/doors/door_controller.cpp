/*
 * Works a door from the trigger volume around it. The trigger callbacks keep the list of colliders
 * inside and derive playerInZone from it; while that is set, each frame first refreshes the prompt
 * and the doorway collider from doorState, then lets a press of T move doorState on. A press
 * therefore shows in the prompt one frame later. The clips only animate: doorState changes as soon
 * as a clip is started, and a clip still playing holds back the next change.
 */
#include "door_kit/doors/door_controller.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"

namespace nw::game {

void DoorController::describe(nw::Describe<DoorController>& d) {
    d.field("keyNeeded", &DoorController::keyNeeded);
    d.state("gotKey", &DoorController::gotKey);
    d.field("keyObject", &DoorController::keyObject);
    d.field("txtToDisplay", &DoorController::txtToDisplay);
    d.state("playerInZone", &DoorController::playerInZone);
    d.state("doorOpened", &DoorController::doorOpened);
    d.state("doorAnim", &DoorController::doorAnim);
    d.state("doorCollider", &DoorController::doorCollider);
    d.state("doorState", &DoorController::doorState);
}

// Puts the run-time state back to a closed door without a key, then takes the clip player and the
// collider from the parent object. The prompt object is used without a test, here and in the
// trigger callbacks, so the scene must assign it.
void DoorController::on_start() {
    gotKey = false;
    playerInZone = false;
    doorOpened = false;
    doorState = DoorState::Closed;
    txtToDisplay->set_active(false);
    if (nw::SceneObject* door = object().parent()) {
        doorAnim = door->get_component<nw::ClipPlayer>();
        doorCollider = door->get_component<nw::BoxCollider>();
        // The door still works without them: no clips play, no doorway is switched.
        if (!doorAnim)
            nw::log::errorf("DoorController on '{}': the door '{}' has no ClipPlayer; no door clip will play",
                            object().name(), door->name());
        if (!doorCollider)
            nw::log::errorf("DoorController on '{}': the door '{}' has no BoxCollider to block the doorway",
                            object().name(), door->name());
    } else {
        nw::log::errorf("DoorController on '{}' has no parent door object; no door clip or doorway collider is used",
                        object().name());
    }
    // Only reported: the door still starts, and it stays jammed until gotKey is set from outside.
    if (keyNeeded && !keyObject)
        nw::log::errorf("DoorController on '{}' needs a key: please assign the key object (keyObject)",
                        object().name());
}

void DoorController::on_trigger_enter(nw::Collider& other) {
    txtToDisplay->set_active(true);
    playerInZone = true;
    // Listed once even if the same collider enters again, so that a single leave is enough to
    // remove it.
    if (std::find(inside_.begin(), inside_.end(), other.handle()) == inside_.end()) inside_.push_back(other.handle());
}

// The volume counts as left once the last thing inside it has gone, so one of two visitors
// walking out does not hide the prompt from the other.
void DoorController::on_trigger_leave(nw::Collider& other) {
    std::erase(inside_, other.handle());
    // A collider destroyed inside may never report leaving; without this its dead handle would
    // keep the list from becoming empty.
    forget_absent();
    if (!inside_.empty()) return;
    playerInZone = false;
    txtToDisplay->set_active(false);
}

void DoorController::forget_absent() {
    std::erase_if(inside_, [](nw::Handle h) { return nw::HandleTable::get(h) == nullptr; });
}

void DoorController::on_frame() {
    if (playerInZone) show_prompt();
    if (engine().input().get_key_down(nw::Key::T) && playerInZone) press();
}

// Derives both the prompt and the blocking of the doorway from doorState. A closed door that needs
// a key still offers "Press 'T' to Open"; only the first press jams it and brings up "Needs Key".
// Once gotKey is set, a jammed door offers to open again.
void DoorController::show_prompt() {
    const char* prompt = "Needs Key";
    bool doorway_blocked = true;
    if (doorState == DoorState::Opened) {
        prompt = "Press 'T' to Close";
        doorway_blocked = false;
    } else if (doorState == DoorState::Closed || gotKey) {
        prompt = "Press 'T' to Open";
    }
    if (auto* text = txtToDisplay->get_component<nw::Text>()) {
        text->set_text(prompt);
    } else if (!reported_no_text_) {
        // Set before logging, so a prompt object without a Text gives one error line instead of
        // one each frame.
        reported_no_text_ = true;
        nw::log::errorf("DoorController on '{}': the prompt object '{}' has no Text", object().name(),
                        txtToDisplay->name());
    }
    // Runs only while something is in the volume; after that the doorway keeps its last setting.
    if (nw::BoxCollider* doorway = doorCollider.get()) doorway->set_enabled(doorway_blocked);
}

// Each step sees the state the previous ones left; a clip started here counts as playing, so
// one press never opens and closes.
void DoorController::press() {
    // Flips before any test, so also on a press that a running clip makes the steps below ignore.
    // The steps go by doorState alone.
    doorOpened = !doorOpened;
    if (doorState == DoorState::Closed && !anim_playing()) {
        if (!keyNeeded) {
            play(open_clip);
            doorState = DoorState::Opened;
        } else if (!gotKey) {
            if (doorAnim && doorAnim->has_clip(jam_clip)) play(jam_clip);
            doorState = DoorState::Jammed;
        }
    }
    // Reached still closed when a key is needed and held, since the step above then does nothing.
    // Without keyNeeded the door is already Opened by now.
    if (doorState == DoorState::Closed && gotKey && !anim_playing()) {
        play(open_clip);
        doorState = DoorState::Opened;
    }
    if (doorState == DoorState::Opened && !anim_playing()) {
        play(close_clip);
        doorState = DoorState::Closed;
    }
    if (doorState == DoorState::Jammed) {
        // Still no key: the door stays Jammed and repeats the jam clip, if it has one. With the
        // key it opens straight from Jammed, without passing through Closed, once the jam clip has
        // ended.
        if (!gotKey) {
            if (doorAnim && doorAnim->has_clip(jam_clip)) play(jam_clip);
        } else if (!anim_playing()) {
            play(open_clip);
            doorState = DoorState::Opened;
        }
    }
}

bool DoorController::anim_playing() const { return doorAnim && doorAnim->is_playing(); }

void DoorController::play(const char* clip) {
    if (nw::ClipPlayer* player = doorAnim.get()) player->Play(clip);
}

}  // namespace nw::game
