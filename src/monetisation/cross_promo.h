#pragma once
// Cross-promotion on menu screens. The cross-promotion package owns the pop-up (its games,
// images and how often it is due); these components only start it, ask for the pop-up and
// write down what the player did with it.
//
// LoadCrossPromo: before its first frame, initialises the package and logs the outcome:
//   "Load Success", or the package's error text.
// ShowCrossPromo: before its first frame, ShowPromo. ShowPromo asks for the pop-up (the
//   package decides whether one is due); ForceShowPromo shows it whatever the package's rules.
//   When a shown pop-up closes: "Popup closed", and when its image was clicked also
//   "Image name <name> was clicked".
// Crosspromotion: a button that opens the promoted game's store page, `promoLinkAndroid`.

#include <string>

#include "platform/core/component.h"

namespace nw::game {

class LoadCrossPromo : public nw::Component {
    NW_COMPONENT(LoadCrossPromo)

    void on_start() override;
};

class ShowCrossPromo : public nw::Component {
    NW_COMPONENT(ShowCrossPromo)

    void ShowPromo();
    void ForceShowPromo();

    void on_start() override;

private:
    void on_popup_closed(bool image_clicked, const std::string& image_name);
};

class Crosspromotion : public nw::Component {
    NW_COMPONENT(Crosspromotion)

    std::string promoLinkAndroid;
    std::string promoLinkIOS;  // kept for the other store's build

    void OnCrossPromolink();
};

}  // namespace nw::game
