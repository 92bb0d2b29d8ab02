/*
 * Passes calls from scene components to the cross-promotion package and logs what its callbacks
 * report. Both ways of asking for the pop-up end in the same close handler, so their log lines
 * look alike. The link button does not use the package and goes through open_address instead.
 */
#include "monetisation/cross_promo.h"

#include "monetisation/deployment.h"
#include "platform/core/log.h"
#include "platform/services/cross_promotion.h"

namespace nw::game {

void LoadCrossPromo::describe(nw::Describe<LoadCrossPromo>&) {}

void LoadCrossPromo::on_start() {
    // The callback captures nothing and so touches no component state; the error text is used only
    // when success is false.
    CrossPromotion::instance(engine()).initialize(
        [](bool success, std::string error) { log::info(success ? std::string("Load Success") : error); }, this);
}

void ShowCrossPromo::describe(nw::Describe<ShowCrossPromo>& d) {
    d.op("ShowPromo", &ShowCrossPromo::ShowPromo);
    d.op("ForceShowPromo", &ShowCrossPromo::ForceShowPromo);
}

void ShowCrossPromo::on_start() { ShowPromo(); }

void ShowCrossPromo::ShowPromo() {
    CrossPromotion::instance(engine()).show_popup(
        [this](bool clicked, std::string image) { on_popup_closed(clicked, image); }, this);
}

void ShowCrossPromo::ForceShowPromo() {
    CrossPromotion::instance(engine()).force_popup(
        [this](bool clicked, std::string image) { on_popup_closed(clicked, image); }, this);
}

void ShowCrossPromo::on_popup_closed(bool image_clicked, const std::string& image_name) {
    log::info("Popup closed");
    if (image_clicked) log::info("Image name " + image_name + " was clicked");
}

void Crosspromotion::describe(nw::Describe<Crosspromotion>& d) {
    d.field("promoLinkAndroid", &Crosspromotion::promoLinkAndroid);
    d.field("promoLinkIOS", &Crosspromotion::promoLinkIOS);
    d.op("OnCrossPromolink", &Crosspromotion::OnCrossPromolink);
}

// Only the Android link is read here; when it is empty, a warning names this field and nothing
// opens.
void Crosspromotion::OnCrossPromolink() { open_address(engine(), promoLinkAndroid, "Crosspromotion.promoLinkAndroid"); }

}  // namespace nw::game
