#pragma once
// DoNotDestroyOnLoad: keeps its object (with its children, components, routines and delayed
// calls) across scene loads. The guard is class-wide: the first one enabled becomes `instance`
// and survives; any other one enabled while that one lives destroys its own object, so the
// copy that a scene brings back on its next load goes away and the survivor stays. How the
// platform moves survivors: docs/scene-files.md, "Objects that survive scene loads".

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace nw::game {

class DoNotDestroyOnLoad : public Component {
    NW_COMPONENT(DoNotDestroyOnLoad)

    static inline Ref<DoNotDestroyOnLoad> instance;

    // The survivor itself being enabled again (its object deactivated and reactivated) is not
    // a duplicate and keeps living.
    void on_enable() override;
};

}  // namespace nw::game
