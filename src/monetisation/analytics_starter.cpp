/*
 * Chains two callbacks from on_start, so that the consent request goes out only after
 * initialisation has reported back, and exposes the three results as described state.
 */
#include "monetisation/analytics_starter.h"

#include "platform/services/online_services.h"

namespace nw::game {

void AnalyticsStarter::describe(nw::Describe<AnalyticsStarter>& d) {
    d.state("servicesReady", &AnalyticsStarter::servicesReady);
    d.state("consentsAnswered", &AnalyticsStarter::consentsAnswered);
    d.state("requiredConsents", &AnalyticsStarter::requiredConsents);
}

void AnalyticsStarter::on_start() {
    OnlineServices& services = OnlineServices::instance(engine());
    services.initialize(
        [this](bool success) {
            servicesReady = success;
            // Asked either way: the services answer an empty list (with a warning) when down.
            OnlineServices::instance(engine()).request_required_consents(
                [this](std::vector<std::string> consents) {
                    requiredConsents = std::move(consents);
                    // Set once the list is stored; it is what tells an empty answer from one that
                    // has not come yet.
                    consentsAnswered = true;
                },
                this);
        },
        this);
}

}  // namespace nw::game
