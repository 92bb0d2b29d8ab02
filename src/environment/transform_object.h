#pragma once
// TransformObject: TransformMyObj moves `obj` to the position of `pos` and turns it to the
// rotation of `pos`, both over `time` seconds of game time, started together (two tweens).

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace nw::game {

class TransformObject : public Component {
    NW_COMPONENT(TransformObject)

    Ref<SceneObject> obj;
    Ref<SceneObject> pos;
    float time = 0;

    void TransformMyObj();
};

}  // namespace nw::game
