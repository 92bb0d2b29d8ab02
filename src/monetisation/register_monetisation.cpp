#include "monetisation/register_monetisation.h"

#include "monetisation/ads_manager.h"
#include "monetisation/analytics_starter.h"
#include "monetisation/cross_promo.h"
#include "monetisation/deployment.h"
#include "monetisation/social_button.h"
#include "platform/core/describe.h"

// One list of every monetisation type that scene data can name, one line each.
void register_monetisation_types() {
    nw::type_of<nw::game::AdsManager>();
    nw::type_of<nw::game::AnalyticsStarter>();
    nw::type_of<nw::game::Deployment>();
    nw::type_of<nw::game::LoadCrossPromo>();
    nw::type_of<nw::game::ShowCrossPromo>();
    nw::type_of<nw::game::Crosspromotion>();
    nw::type_of<nw::game::SocialButton>();
}
