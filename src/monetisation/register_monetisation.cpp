#include "monetisation/register_monetisation.h"

#include "monetisation/ads_manager.h"
#include "monetisation/analytics_starter.h"
#include "monetisation/deployment.h"
#include "platform/core/describe.h"

// One list of every monetisation type that scene data can name, one line each.
void register_monetisation_types() {
    nw::type_of<nw::game::AdsManager>();
    nw::type_of<nw::game::AnalyticsStarter>();
    nw::type_of<nw::game::Deployment>();
}
