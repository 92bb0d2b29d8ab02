#include "door_kit/doors/flap_class.h"

#include <cmath>

#include "door_kit/doors/door_main.h"
#include "platform/anim/clip_player.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"

namespace nw::game {

// Choices where the design leaves room:
// - An all-zero stored rotation is the "unset" value. The movement start already treats it as
//   "this pose has no rotation"; a hard set (and EDITOR_Set*) leaves the local rotation as it is
//   rather than writing it, so a flap that only slides keeps its own orientation instead of
//   snapping to identity.
// - Clip mode without the clip for the chosen direction: one error line naming the field, and
//   the flap skips the clip and completes at once (state, report and end list as on arrival), so
//   the door's logic (timed close, lamps, saves) goes on. Without a clip player the reference is
//   dereferenced like any other the scene left unset: the engine reports the field and that
//   movement stops there, the flap keeping its moving state.
// - A duration of 0 or less (or not a number) counts as instant: that part reaches its target
//   on its first step, without dividing by zero.

void FlapClass::describe(nw::Describe<FlapClass>& d) {
    d.field("moovement_type", &FlapClass::moovement_type);
    d.field("open_position", &FlapClass::open_position);
    d.field("close_position", &FlapClass::close_position);
    d.field("open_position_speed", &FlapClass::open_position_speed);
    d.field("close_position_speed", &FlapClass::close_position_speed);
    d.field("open_rotation_speed", &FlapClass::open_rotation_speed);
    d.field("close_rotation_speed", &FlapClass::close_rotation_speed);
    d.field("open_rotation_quaternion", &FlapClass::open_rotation_quaternion);
    d.field("close_rotation_quaternion", &FlapClass::close_rotation_quaternion);
    d.field("open_rotation_quaternion_rev", &FlapClass::open_rotation_quaternion_rev);
    d.field("my_animation", &FlapClass::my_animation);
    d.field("opening_animation", &FlapClass::opening_animation);
    d.field("opening_animation_rev", &FlapClass::opening_animation_rev);
    d.field("closing_animation", &FlapClass::closing_animation);
    d.field("closing_animation_rev", &FlapClass::closing_animation_rev);
    d.field("OnOpeningStarts", &FlapClass::OnOpeningStarts);
    d.field("OnOpeningEnds", &FlapClass::OnOpeningEnds);
    d.field("OnClosingStarts", &FlapClass::OnClosingStarts);
    d.field("OnClosingEnds", &FlapClass::OnClosingEnds);
    d.state("lerpmove_isdone", &FlapClass::lerpmove_isdone);
    d.state("lerprotaion_isdone", &FlapClass::lerprotaion_isdone);
    d.state("my_state", &FlapClass::my_state);
    d.state("_direction", &FlapClass::_direction);
    d.state("time_pass", &FlapClass::time_pass);
    d.state("return_result_state_to", &FlapClass::return_result_state_to);

    d.op("SetCaller", &FlapClass::SetCaller);
    d.op("StartOpen", &FlapClass::StartOpen);
    d.op("StartClose", &FlapClass::StartClose);
    d.op("HardSetOpen", &FlapClass::HardSetOpen);
    d.op("HardSetClosed", &FlapClass::HardSetClosed);
    d.op("HardSetState", &FlapClass::HardSetState);  // two arguments: listed, not bindable
    d.op("GetFlapStatus", &FlapClass::GetFlapStatus);
    d.op("isPositionValid", &FlapClass::isPositionValid);
    d.op("isQuaternionValid", &FlapClass::isQuaternionValid);
    d.op("WaitForLerpEnds", &FlapClass::WaitForLerpEnds);
    d.op("LerpDoorMoovement", &FlapClass::LerpDoorMoovement);
    d.op("LerpDoorRotation", &FlapClass::LerpDoorRotation);
    d.op("CurvesDoorMoovement", &FlapClass::CurvesDoorMoovement);
    d.op("EDITOR_GetOpenCoords", &FlapClass::EDITOR_GetOpenCoords);
    d.op("EDITOR_GetCloseCoords", &FlapClass::EDITOR_GetCloseCoords);
    d.op("EDITOR_GetOpenQuaternion", &FlapClass::EDITOR_GetOpenQuaternion);
    d.op("EDITOR_GetOpenQuaternionRev", &FlapClass::EDITOR_GetOpenQuaternionRev);
    d.op("EDITOR_GetCloseQuaternion", &FlapClass::EDITOR_GetCloseQuaternion);
    d.op("EDITOR_SetOpenCoords", &FlapClass::EDITOR_SetOpenCoords);
    d.op("EDITOR_SetCloseCoords", &FlapClass::EDITOR_SetCloseCoords);
    d.op("EDITOR_SetOpenQuaternion", &FlapClass::EDITOR_SetOpenQuaternion);
    d.op("EDITOR_SetOpenQuaternionRev", &FlapClass::EDITOR_SetOpenQuaternionRev);
    d.op("EDITOR_SetCloseQuaternion", &FlapClass::EDITOR_SetCloseQuaternion);
}

namespace {

// Normalised linear interpolation along the shorter arc (q and -q are the same rotation).
nw::Quat nlerp(nw::Quat a, nw::Quat b, float t) {
    t = nw::clamp01(t);
    if (nw::dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return nw::Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

// Progress of a part after `elapsed` real seconds; a duration that is not positive is instant.
float progress(double elapsed, float duration) {
    if (!(duration > 0)) return 1.0f;
    return static_cast<float>(elapsed / duration);
}

}  // namespace

void FlapClass::on_start() {
    if (!my_animation) my_animation = object().get_component<nw::ClipPlayer>();
}

void FlapClass::SetCaller(DoorMain* door) { return_result_state_to = door; }

void FlapClass::report_to_door() {
    if (DoorMain* door = return_result_state_to.get()) door->CheckDoorStatus();
}

void FlapClass::StartOpen(OPEN_DIRECTION direction) {
    stop_all_routines();
    my_state = DOOR_STATE::INACTION_OPEN;
    _direction = direction;
    if (moovement_type == FLAP_MOOVEMENT_TYPE::START_END_LERP) {
        if (isPositionValid(transform().local_position(), open_position))
            LerpDoorMoovement(DOOR_STATE::OPENED);
        else
            WaitForLerpEnds(1, DOOR_STATE::OPENED);
        const nw::Quat target =
            direction == OPEN_DIRECTION::REVERSED ? open_rotation_quaternion_rev : open_rotation_quaternion;
        if (isQuaternionValid(target))
            LerpDoorRotation(DOOR_STATE::OPENED);
        else
            WaitForLerpEnds(2, DOOR_STATE::OPENED);
    } else {
        CurvesDoorMoovement(DOOR_STATE::OPENED);
    }
    report_to_door();
    OnOpeningStarts.invoke();
}

void FlapClass::StartClose() {
    stop_all_routines();
    my_state = DOOR_STATE::INACTION_CLOSE;
    if (moovement_type == FLAP_MOOVEMENT_TYPE::START_END_LERP) {
        if (isPositionValid(transform().local_position(), close_position))
            LerpDoorMoovement(DOOR_STATE::CLOSED);
        else
            WaitForLerpEnds(1, DOOR_STATE::CLOSED);
        if (isQuaternionValid(close_rotation_quaternion))
            LerpDoorRotation(DOOR_STATE::CLOSED);
        else
            WaitForLerpEnds(2, DOOR_STATE::CLOSED);
    } else {
        CurvesDoorMoovement(DOOR_STATE::CLOSED);
    }
    report_to_door();
    OnClosingStarts.invoke();
}

void FlapClass::HardSetOpen() {
    stop_all_routines();
    if (moovement_type == FLAP_MOOVEMENT_TYPE::START_END_LERP) {
        transform().set_local_position(open_position);
        apply_rotation(_direction == OPEN_DIRECTION::REVERSED ? open_rotation_quaternion_rev
                                                              : open_rotation_quaternion);
    } else {
        show_clip_end(DOOR_STATE::OPENED);
    }
    my_state = DOOR_STATE::OPENED;
    report_after_hard_set();
}

void FlapClass::HardSetClosed() {
    stop_all_routines();
    if (moovement_type == FLAP_MOOVEMENT_TYPE::START_END_LERP) {
        transform().set_local_position(close_position);
        apply_rotation(close_rotation_quaternion);
    } else {
        show_clip_end(DOOR_STATE::CLOSED);
    }
    my_state = DOOR_STATE::CLOSED;
    report_after_hard_set();
}

void FlapClass::report_after_hard_set() {
    if (!return_result_state_to)
        if (nw::SceneObject* parent = object().parent()) return_result_state_to = parent->get_component<DoorMain>();
    report_to_door();
}

void FlapClass::HardSetState(DOOR_STATE state, bool should_invoke) {
    if (state == DOOR_STATE::CLOSED) {
        HardSetClosed();
        if (should_invoke) OnClosingEnds.invoke();
    } else {
        HardSetOpen();
        if (should_invoke) OnOpeningEnds.invoke();
    }
}

DOOR_STATE FlapClass::GetFlapStatus() const { return my_state; }

bool FlapClass::isPositionValid(nw::Vec3 positio1, nw::Vec3 positio2) const {
    return positio1.x != positio2.x || positio1.y != positio2.y || positio1.z != positio2.z;
}

bool FlapClass::isQuaternionValid(nw::Quat quaternion) const {
    const bool any = quaternion.x != 0 || quaternion.y != 0 || quaternion.z != 0 || quaternion.w != 0;
    return any && !std::isnan(quaternion.x + quaternion.y + quaternion.z + quaternion.w);
}

void FlapClass::WaitForLerpEnds(int operation, DOOR_STATE state) {
    if (operation == 2) lerprotaion_isdone = true;
    if (operation == 1) lerpmove_isdone = true;
    if (!lerpmove_isdone || !lerprotaion_isdone) return;  // the other part is still running
    HardSetState(state, true);
    lerpmove_isdone = false;
    lerprotaion_isdone = false;
}

void FlapClass::LerpDoorMoovement(DOOR_STATE state) { start_routine(lerp_position(state)); }
void FlapClass::LerpDoorRotation(DOOR_STATE state) { start_routine(lerp_rotation(state)); }
void FlapClass::CurvesDoorMoovement(DOOR_STATE state) { start_routine(play_clip(state)); }

// Both interpolations run on real time: doors keep moving while the game is frozen. Progress
// is the real time since the start over the duration, so it reaches exactly 1 on the frame the
// duration has passed.
// `apply` is kept in the routine's own frame (a std::function would allocate for each movement).
// The clock and the moved transform are kept there too: a step of a moving flap touches the
// routine's frame and the transform it moves, not the flap itself.
template <class Apply>
nw::Routine FlapClass::interpolate(int part, DOOR_STATE state, float duration, Apply apply) {
    const nw::FrameClock& clock = engine().clock();
    double elapsed = 0;
    float t = 0;
    while (t < 1) {
        elapsed += clock.unscaled_delta_time();
        t = progress(elapsed, duration);
        apply(t);
        co_await nw::next_frame();
    }
    WaitForLerpEnds(part, state);
}

nw::Routine FlapClass::lerp_position(DOOR_STATE state) {
    const bool opening = state == DOOR_STATE::OPENED;
    const nw::Vec3 start = transform().local_position();
    const nw::Vec3 target = opening ? open_position : close_position;
    return interpolate(1, state, opening ? open_position_speed : close_position_speed,
                       [&moved = transform(), start, target](float t) { moved.set_local_position(nw::lerp(start, target, t)); });
}

nw::Routine FlapClass::lerp_rotation(DOOR_STATE state) {
    const bool opening = state == DOOR_STATE::OPENED;
    const nw::Quat start = transform().local_rotation();
    const nw::Quat target = !opening ? close_rotation_quaternion
                            : _direction == OPEN_DIRECTION::REVERSED ? open_rotation_quaternion_rev
                                                                     : open_rotation_quaternion;
    return interpolate(2, state, opening ? open_rotation_speed : close_rotation_speed,
                       [&moved = transform(), start, target](float t) { moved.set_local_rotation(nlerp(start, target, t)); });
}

nw::AnimationClip* FlapClass::clip_for(DOOR_STATE state) const {
    const bool reversed = _direction == OPEN_DIRECTION::REVERSED;
    if (state == DOOR_STATE::OPENED) return (reversed ? opening_animation_rev : opening_animation).get();
    return (reversed ? closing_animation_rev : closing_animation).get();
}

const char* FlapClass::clip_field_for(DOOR_STATE state) const {
    const bool reversed = _direction == OPEN_DIRECTION::REVERSED;
    if (state == DOOR_STATE::OPENED) return reversed ? "opening_animation_rev" : "opening_animation";
    return reversed ? "closing_animation_rev" : "closing_animation";
}

// Clip mode plays in scaled time: the wait is the clip's length in game seconds.
nw::Routine FlapClass::play_clip(DOOR_STATE state) {
    nw::AnimationClip* clip = clip_for(state);
    if (clip) {
        nw::ClipPlayer& player = *my_animation;
        player.clip = clip;
        player.CrossFade(clip->name());
        co_await nw::wait_seconds(clip->length);
    }
    // Without a clip the hard set below reports the missing field and the flap ends at once.
    if (state == DOOR_STATE::OPENED) {
        HardSetOpen();
        OnOpeningEnds.invoke();
    } else {
        HardSetClosed();
        OnClosingEnds.invoke();
    }
}

void FlapClass::show_clip_end(DOOR_STATE state) {
    nw::AnimationClip* clip = clip_for(state);
    if (!clip) {
        nw::log::errorf("FlapClass on '{}': {} is not set; the flap skips its clip and stands at its end state",
                        object().name(), clip_field_for(state));
        return;
    }
    nw::ClipPlayer& player = *my_animation;
    if (!player.has_clip(clip->name())) player.clip = clip;
    if (nw::ClipState* s = player.state(clip->name())) s->time = clip->length;
    player.Play(clip->name());
}

void FlapClass::apply_rotation(nw::Quat rotation) {
    if (isQuaternionValid(rotation)) transform().set_local_rotation(rotation);
}

void FlapClass::EDITOR_GetOpenCoords() { open_position = transform().local_position(); }
void FlapClass::EDITOR_GetCloseCoords() { close_position = transform().local_position(); }
void FlapClass::EDITOR_GetOpenQuaternion() { open_rotation_quaternion = transform().local_rotation(); }
void FlapClass::EDITOR_GetOpenQuaternionRev() { open_rotation_quaternion_rev = transform().local_rotation(); }
void FlapClass::EDITOR_GetCloseQuaternion() { close_rotation_quaternion = transform().local_rotation(); }
void FlapClass::EDITOR_SetOpenCoords() { transform().set_local_position(open_position); }
void FlapClass::EDITOR_SetCloseCoords() { transform().set_local_position(close_position); }
void FlapClass::EDITOR_SetOpenQuaternion() { apply_rotation(open_rotation_quaternion); }
void FlapClass::EDITOR_SetOpenQuaternionRev() { apply_rotation(open_rotation_quaternion_rev); }
void FlapClass::EDITOR_SetCloseQuaternion() { apply_rotation(close_rotation_quaternion); }

}  // namespace nw::game
