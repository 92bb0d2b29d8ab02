/*
 * Four components that wait `time` and then switch an object on or off, or destroy it. Each hands
 * invoke the string under which its describe registered the method, so the two strings have to
 * stay the same. Three of them schedule in on_enable and so again at each enabling, while
 * DestroyAfter schedules in on_start.
 */
#include "environment/timed_relays.h"

#include "platform/core/scene.h"

namespace nw::game {

void SetActiveAfter::describe(Describe<SetActiveAfter>& d) {
    d.field("obj", &SetActiveAfter::obj);
    d.field("time", &SetActiveAfter::time);
    d.op("SetActive", &SetActiveAfter::SetActive);
}
void SetActiveAfter::on_enable() { invoke("SetActive", time); }
void SetActiveAfter::SetActive() { obj->set_active(true); }

void SetFalseMe::describe(Describe<SetFalseMe>& d) {
    d.field("time", &SetFalseMe::time);
    d.private_op("SetFalse", &SetFalseMe::SetFalse);
}
void SetFalseMe::on_enable() { invoke("SetFalse", time); }
void SetFalseMe::SetFalse() { object().set_active(false); }

void SetFalseMeReverse::describe(Describe<SetFalseMeReverse>& d) {
    d.field("time", &SetFalseMeReverse::time);
    d.field("gb", &SetFalseMeReverse::gb);
    d.private_op("SetFalse", &SetFalseMeReverse::SetFalse);
}
void SetFalseMeReverse::on_enable() { invoke("SetFalse", time); }
// Here SetFalse switches `gb` on, and the component's own object is left as it is.
void SetFalseMeReverse::SetFalse() { gb->set_active(true); }

void DestroyAfter::describe(Describe<DestroyAfter>& d) {
    d.field("time", &DestroyAfter::time);
    d.private_op("Destroy", &DestroyAfter::Destroy);
}
void DestroyAfter::on_start() { invoke("Destroy", time); }
void DestroyAfter::Destroy() { scene().destroy(object()); }

}  // namespace nw::game
