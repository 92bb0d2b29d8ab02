#pragma once
// Deployment: the addresses a build of the game opens outside itself that are the same in
// every scene: the store's application-details page, the maker's social page and the privacy
// policy. They are deployment settings, kept in the data asset "Deployment"
// (content/resources/Deployment.json), so a release changes them without touching code:
//
//   { "type": "Deployment",
//     "store_details_page": "https://store.example.com/apps/details?id=",
//     "social_page": "https://social.example.com/nightward",
//     "privacy_policy": "https://example.com/privacy" }
//
// Every address goes to the browser through the application's safe opener (http and https
// only, no shell).

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/describe.h"

namespace nw {
class EngineContext;
}

namespace nw::game {

struct Deployment {
    NW_RECORD(Deployment)

    std::string store_details_page;  // the identifier parameter's value is appended to it
    std::string social_page;
    std::string privacy_policy;

    // The data asset "Deployment", read afresh (buttons are pressed rarely and a designer may
    // edit it while the game runs). nullopt after one error line when it cannot be read.
    static std::optional<Deployment> load(EngineContext& engine);
};

// `text` with every byte outside the unreserved set (letters, digits, "-._~") percent-encoded,
// so a scene value cannot add parameters or change the address it is appended to.
std::string encode_query_value(std::string_view text);

// Opens `address` in the system's browser through the application's opener. An empty address
// is one warning naming `what` (the setting that holds it); false when nothing was opened.
bool open_address(EngineContext& engine, std::string_view address, std::string_view what);

}  // namespace nw::game
