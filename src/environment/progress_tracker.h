#pragma once
// ProgressTracker: the level's progress bar, fed by the counted trigger volumes
// (AnotherTriggerEvent). Before its first frame and each frame it reads the stored
// "TriggerCounter" into `obtain`, sets `percentage` = obtain / total, the fill of `filler` to
// it (above 1 once the counter passes the total; the picture shows at most full) and
// `percentageTxt` to percentage x 100 written plainly ("50", "33.333336"). The first frame
// with percentage at 1 or more fires OnProgressCompleteEvent, once. A `total` of 0 or less is
// reported once and the bar stays empty.

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace nw::game {

class ProgressTracker : public Component {
    NW_COMPONENT(ProgressTracker)

    float total = 0;
    float obtain = 0;
    float percentage = 0;
    Ref<Image> filler;
    Ref<Text> percentageTxt;
    EventList OnProgressCompleteEvent;

    void on_start() override;
    void on_frame() override;

private:
    void show_progress();

    bool once = false;
};

}  // namespace nw::game
