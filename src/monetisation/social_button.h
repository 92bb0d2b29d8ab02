#pragma once
// SocialButton: a menu button that opens one of the maker's pages in the browser. The three
// social networks share the maker's one social page; `privacyPolicy` opens the privacy
// policy. Both addresses are deployment settings (the data asset "Deployment").

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/enum_info.h"

namespace nw::game {

enum class socialButtons : std::int32_t { facebook = 0, youTube = 1, instaGram = 2, privacyPolicy = 3 };

class SocialButton : public nw::Component {
    NW_COMPONENT(SocialButton)

    socialButtons _socialButtons = socialButtons::facebook;

    void OnClick();
};

}  // namespace nw::game

NW_ENUM_NAMES(nw::game::socialButtons, "facebook", "youTube", "instaGram", "privacyPolicy");
