/*
 * Reads the address settings on request, with nothing cached between calls, and gives other code
 * one way to escape a query value and one way to open an address.
 */
#include "monetisation/deployment.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/services/application.h"
#include "platform/services/data_asset.h"

namespace nw::game {

void Deployment::describe(nw::Describe<Deployment>& d) {
    d.field("store_details_page", &Deployment::store_details_page);
    d.field("social_page", &Deployment::social_page);
    d.field("privacy_policy", &Deployment::privacy_policy);
}

std::optional<Deployment> Deployment::load(EngineContext& engine) {
    Deployment d;
    // The record is filled in place, and a failed read drops it whole, so a caller never receives
    // a partly filled one.
    if (!load_data_record(engine, "Deployment", type_of<Deployment>(), &d)) return std::nullopt;
    return d;
}

std::string encode_query_value(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);  // the byte, for the ranges and %XX
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        // Works byte by byte: "a b&c" becomes "a%20b%26c", and a two-byte UTF-8 "é" becomes
        // "%C3%A9".
        if (unreserved) out += ch;
        else out += fmt::format("%{:02X}", c);
    }
    return out;
}

bool open_address(EngineContext& engine, std::string_view address, std::string_view what) {
    if (address.empty()) {
        log::warningf("{} is empty: nothing to open", what);
        return false;
    }
    return Application::instance(engine).open_address(address);
}

}  // namespace nw::game
