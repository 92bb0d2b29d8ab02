/*
 * Turns the stored unlock count into one of four fixed offsets on every enable.
 */
#include "environment/set_scroll.h"

#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"

namespace nw::game {

void SetScroll::describe(Describe<SetScroll>&) {}

float SetScroll::position_for(int unlocked) {
    // The tests rise, so each needs only its upper bound: 5 fails here and gets 750, while 0 or a
    // negative count gets 1650.
    if (unlocked <= 4) return 1650;
    if (unlocked <= 8) return 750;
    if (unlocked <= 10) return -420;
    return -1250;
}

void SetScroll::on_enable() {
    const float x = position_for(engine().store().get_int(unlocked_key));
    RectTransform::of(object()).anchored_position = {x, 0};
    transform().set_local_position({x, 0, 0});
}

}  // namespace nw::game
