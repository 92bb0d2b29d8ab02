#include "environment/progress_tracker.h"

#include <fmt/format.h>

#include "environment/another_trigger_event.h"
#include "environment/report.h"
#include "platform/engine/engine.h"

namespace nw::game {

void ProgressTracker::describe(Describe<ProgressTracker>& d) {
    d.field("total", &ProgressTracker::total);
    d.field("obtain", &ProgressTracker::obtain);
    d.field("percentage", &ProgressTracker::percentage);
    d.field("filler", &ProgressTracker::filler);
    d.field("percentageTxt", &ProgressTracker::percentageTxt);
    d.field("OnProgressCompleteEvent", &ProgressTracker::OnProgressCompleteEvent);
    d.state("once", &ProgressTracker::once);
}

void ProgressTracker::on_start() {
    if (!(total > 0)) report_missing(*this, type_name, "total must be above 0; the bar stays empty");
    // Reported once here rather than every frame; the rest of the bar goes on without them.
    if (!filler) report_missing(*this, type_name, "filler is not set; no bar is filled");
    if (!percentageTxt) report_missing(*this, type_name, "percentageTxt is not set; no percentage is shown");
    show_progress();
}

void ProgressTracker::on_frame() {
    show_progress();
    if (percentage >= 1 && !once) {
        once = true;
        OnProgressCompleteEvent.invoke();
    }
}

void ProgressTracker::show_progress() {
    obtain = static_cast<float>(engine().store().get_int(AnotherTriggerEvent::counter_key));
    // Without a total there is nothing to divide by: an empty bar rather than "inf" or "nan".
    percentage = total > 0 ? obtain / total : 0;
    // The field, not set_fill_amount: it keeps values above 1, the drawing clamps.
    if (Image* bar = filler.get()) bar->fill_amount = percentage;
    if (Text* label = percentageTxt.get()) label->text = fmt::format("{}", percentage * 100);
}

}  // namespace nw::game
