#pragma once
// AnalyticsStarter: on the start-up scene's analytics object, which the ads facade switches on
// when the wait for the next scene begins. Before its first frame it starts the platform's
// online services, waits for them, then asks the analytics service which data-collection
// consents the player must give and waits for the answer. Nothing waits for it and nothing
// uses the answers; they are kept (and shown in snapshots) for whoever looks.

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace nw::game {

class AnalyticsStarter : public nw::Component {
    NW_COMPONENT(AnalyticsStarter)

    void on_start() override;

private:
    bool servicesReady = false;
    bool consentsAnswered = false;
    std::vector<std::string> requiredConsents;
};

}  // namespace nw::game
