#pragma once
// FlapClass: one moving leaf of a door. It moves between a closed pose and an opened pose (the
// opened rotation in a DIRECT and a REVERSED variant), either by interpolating its local
// position and rotation over real time or by playing clips on a clip player, and reports to
// its door after every start and every arrival.

#include <functional>

#include "door_kit/doors/door_enums.h"
#include "door_kit/doors/door_main.h"  // also the codec of Ref<FlapClass>
#include "platform/anim/animation_clip.h"
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace nw {
class ClipPlayer;
}

namespace nw::game {

class FlapClass : public nw::Component {
    NW_COMPONENT(FlapClass)

    FLAP_MOOVEMENT_TYPE moovement_type = FLAP_MOOVEMENT_TYPE::START_END_LERP;
    nw::Vec3 open_position;
    nw::Vec3 close_position;
    // Durations in seconds, despite the names.
    float open_position_speed = 5.0f;
    float close_position_speed = 5.0f;
    float open_rotation_speed = 5.0f;
    float close_rotation_speed = 5.0f;
    // All zero means "no rotation for this pose" (see isQuaternionValid).
    nw::Quat open_rotation_quaternion{0, 0, 0, 0};
    nw::Quat close_rotation_quaternion{0, 0, 0, 0};
    nw::Quat open_rotation_quaternion_rev{0, 0, 0, 0};
    nw::Ref<nw::ClipPlayer> my_animation;
    nw::AssetRef<nw::AnimationClip> opening_animation;
    nw::AssetRef<nw::AnimationClip> opening_animation_rev;
    nw::AssetRef<nw::AnimationClip> closing_animation;
    nw::AssetRef<nw::AnimationClip> closing_animation_rev;
    nw::EventList OnOpeningStarts;
    nw::EventList OnOpeningEnds;
    nw::EventList OnClosingStarts;
    nw::EventList OnClosingEnds;
    // Run-time state.
    bool lerpmove_isdone = false;
    bool lerprotaion_isdone = false;
    DOOR_STATE my_state = DOOR_STATE::CLOSED;
    OPEN_DIRECTION _direction = OPEN_DIRECTION::DIRECT;
    float time_pass = 0;
    nw::Ref<DoorMain> return_result_state_to;

    void SetCaller(DoorMain* door);
    void StartOpen(OPEN_DIRECTION direction);
    void StartClose();
    void HardSetOpen();
    void HardSetClosed();
    // CLOSED: HardSetClosed (+ OnClosingEnds); anything else: HardSetOpen (+ OnOpeningEnds).
    void HardSetState(DOOR_STATE state, bool should_invoke);
    DOOR_STATE GetFlapStatus() const;
    // True when the vectors differ in any component (exact comparison).
    bool isPositionValid(nw::Vec3 positio1, nw::Vec3 positio2) const;
    // True when some component is non-zero and their sum is not NaN.
    bool isQuaternionValid(nw::Quat quaternion) const;
    // End step of an interpolated movement: 1 = position part done, 2 = rotation part done.
    void WaitForLerpEnds(int operation, DOOR_STATE state);
    // Start the movement routines towards OPENED or CLOSED.
    void LerpDoorMoovement(DOOR_STATE state);
    void LerpDoorRotation(DOOR_STATE state);
    void CurvesDoorMoovement(DOOR_STATE state);

    // Scene-editor aids: copy the current local pose into a stored pose, or apply one.
    void EDITOR_GetOpenCoords();
    void EDITOR_GetCloseCoords();
    void EDITOR_GetOpenQuaternion();
    void EDITOR_GetOpenQuaternionRev();
    void EDITOR_GetCloseQuaternion();
    void EDITOR_SetOpenCoords();
    void EDITOR_SetCloseCoords();
    void EDITOR_SetOpenQuaternion();
    void EDITOR_SetOpenQuaternionRev();
    void EDITOR_SetCloseQuaternion();

    void on_start() override;

private:
    // One part (1 position, 2 rotation) from here to `state`'s pose over `duration` real
    // seconds: `apply` sets the part at progress t, then the part reports done.
    template <class Apply>
    nw::Routine interpolate(int part, DOOR_STATE state, float duration, Apply apply);
    nw::Routine lerp_position(DOOR_STATE state);
    nw::Routine lerp_rotation(DOOR_STATE state);
    nw::Routine play_clip(DOOR_STATE state);
    // The clip for a movement towards `state`, chosen by _direction.
    nw::AnimationClip* clip_for(DOOR_STATE state) const;
    const char* clip_field_for(DOOR_STATE state) const;
    // Clip mode: shows the last frame of the clip for `state`.
    void show_clip_end(DOOR_STATE state);
    void apply_rotation(nw::Quat rotation);
    // Tells the door; without a back-reference, the parent's door is taken first.
    void report_after_hard_set();
    void report_to_door();
};

}  // namespace nw::game
