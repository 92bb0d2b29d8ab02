#pragma once
// HealthBarHandler: a bar (its own image) that shows the health of the scene's first
// PlayerControls.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace nw {
class Image;
}

namespace nw::game {

class PlayerControls;

class HealthBarHandler : public nw::Component {
    NW_COMPONENT(HealthBarHandler)

    nw::Ref<nw::Image> healthBar;    // its own image, taken at the start
    nw::Ref<PlayerControls> player;  // the first PlayerControls found at the start

    void on_start() override;
    void on_frame() override;
};

}  // namespace nw::game
