#include "door_kit/player/looking_script.h"

#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"

namespace nw::game {

void LookingScript::describe(nw::Describe<LookingScript>& d) {
    d.field("sensitivity", &LookingScript::sensitivity);
    d.state("mouseLook", &LookingScript::mouseLook);
    d.state("character", &LookingScript::character);
    d.state("can_look", &LookingScript::can_look);
    d.op("EnableLook", &LookingScript::EnableLook);
    d.op("DisableLook", &LookingScript::DisableLook);
    d.op("LockCursor", &LookingScript::LockCursor);
    d.op("UnlockCursor", &LookingScript::UnlockCursor);
}

void LookingScript::LockCursor() {
    engine().input().cursor_lock = nw::Input::CursorLock::Locked;
    engine().input().cursor_visible = false;
}

void LookingScript::UnlockCursor() {
    engine().input().cursor_lock = nw::Input::CursorLock::None;
    engine().input().cursor_visible = true;
}

void LookingScript::on_start() {
    character = object().parent();
    can_look = true;
    LockCursor();
}

void LookingScript::on_frame() {
    if (!can_look) return;
    const nw::Input& input = engine().input();
    mouseLook.x += input.get_axis_raw("Mouse X") * sensitivity;
    mouseLook.y += input.get_axis_raw("Mouse Y") * sensitivity;
    // The accumulated value is clamped, so reversing the input moves the view back at once.
    mouseLook.y = nw::clamp(mouseLook.y, -pitch_limit, pitch_limit);
    // A positive angle about x pitches down, so the pitch is negated: positive input looks up.
    transform().set_local_rotation(nw::Quat::from_axis_angle({1, 0, 0}, -mouseLook.y));
    // An object without a parent has no body to yaw: the unset reference stops the step here.
    nw::Transform& body = character->transform();
    body.set_local_rotation(nw::Quat::from_axis_angle(body.up(), mouseLook.x));
}

}  // namespace nw::game
