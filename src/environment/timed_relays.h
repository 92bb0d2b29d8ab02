#pragma once
// Delayed activators and self-destroyers. Each schedules one of its operations by name after
// `time` seconds of game time (a delayed call: it waits while the game is frozen):
//   SetActiveAfter     when enabled, "SetActive" activates `obj`;
//   SetFalseMe         when enabled, "SetFalse" deactivates its own object (enabling it again
//                      schedules another hide, each time);
//   SetFalseMeReverse  when enabled, "SetFalse" activates `gb`;
//   DestroyAfter       before its first frame, "Destroy" destroys its own object.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace nw::game {

class SetActiveAfter : public Component {
    NW_COMPONENT(SetActiveAfter)

    Ref<SceneObject> obj;
    float time = 0;

    void SetActive();
    void on_enable() override;
};

class SetFalseMe : public Component {
    NW_COMPONENT(SetFalseMe)

    float time = 2;

    void on_enable() override;

private:
    void SetFalse();
};

class SetFalseMeReverse : public Component {
    NW_COMPONENT(SetFalseMeReverse)

    float time = 2;
    Ref<SceneObject> gb;

    void on_enable() override;

private:
    void SetFalse();
};

class DestroyAfter : public Component {
    NW_COMPONENT(DestroyAfter)

    float time = 0;

    void on_start() override;

private:
    void Destroy();
};

}  // namespace nw::game
