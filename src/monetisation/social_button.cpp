/*
 * Turns a button press into one opened address, picked by the enum value stored on the component.
 */
#include "monetisation/social_button.h"

#include "monetisation/deployment.h"

namespace nw::game {

void SocialButton::describe(nw::Describe<SocialButton>& d) {
    d.field("_socialButtons", &SocialButton::_socialButtons);
    d.op("OnClick", &SocialButton::OnClick);
}

void SocialButton::OnClick() {
    const bool social = _socialButtons == socialButtons::facebook || _socialButtons == socialButtons::youTube ||
                        _socialButtons == socialButtons::instaGram;
    // Leaves before the asset is read, so a value outside the four enumerators causes no load and
    // no log line.
    if (!social && _socialButtons != socialButtons::privacyPolicy) return;
    std::optional<Deployment> deployment = Deployment::load(engine());
    if (!deployment) return;
    if (social) open_address(engine(), deployment->social_page, "Deployment.social_page");
    else open_address(engine(), deployment->privacy_policy, "Deployment.privacy_policy");
}

}  // namespace nw::game
