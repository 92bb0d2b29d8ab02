#pragma once
// PlayerHealthbar: a bar for the hit points of the first-person player component, as a part of
// the hit points it had when the bar started.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace nw {
class FirstPersonPlayer;
class Image;
}  // namespace nw

namespace nw::game {

class PlayerHealthbar : public nw::Component {
    NW_COMPONENT(PlayerHealthbar)

    nw::Ref<nw::FirstPersonPlayer> playerhealth;
    nw::Ref<nw::Image> healthbar;

    void on_start() override;
    void on_frame() override;

private:
    float totalHealth = 0;  // the hit points read at the start
};

}  // namespace nw::game
