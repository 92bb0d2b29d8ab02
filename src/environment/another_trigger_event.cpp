/*
 * Counts a volume once and mirrors the stored total in `counter`. on_start resets the total;
 * on_trigger_enter filters by tag, uses the box's enabled state as the once-only mark, and fires
 * the event before adding to the total.
 */
#include "environment/another_trigger_event.h"

#include "environment/report.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"

namespace nw::game {

void AnotherTriggerEvent::describe(Describe<AnotherTriggerEvent>& d) {
    d.field("otherTag", &AnotherTriggerEvent::otherTag);
    d.field("OnTriggerEnterEvent", &AnotherTriggerEvent::OnTriggerEnterEvent);
    d.state("otherObj", &AnotherTriggerEvent::otherObj);
    d.state("counter", &AnotherTriggerEvent::counter);
}

void AnotherTriggerEvent::on_start() {
    engine().store().set_int(counter_key, 0);
    counter = engine().store().get_int(counter_key);
}

void AnotherTriggerEvent::on_trigger_enter(Collider& other) {
    if (!other.object().compare_tag(otherTag)) return;
    BoxCollider* box = object().get_component<BoxCollider>();
    if (!box) {
        report_missing(*this, type_name, "no BoxCollider on its object to turn off; the volume is not counted");
        return;
    }
    // Two colliders entering in one physics step both arrive after the box is off: count one.
    if (!box->enabled()) return;
    box->set_enabled(false);
    otherObj = &other.object();
    // Listeners run before the store changes: while the third volume is being counted, one that
    // reads the counter still sees 2.
    OnTriggerEnterEvent.invoke();
    // Adds to the stored value and not to `counter`, because other volumes add to the same key and
    // the field can be behind.
    engine().store().set_int(counter_key, engine().store().get_int(counter_key) + 1);
    counter = engine().store().get_int(counter_key);
}

}  // namespace nw::game
