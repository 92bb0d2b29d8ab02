/*
 * Tests names against a short list of allowed characters and a length limit, either whole or piece
 * by piece between slashes.
 */
#include "platform/core/plain_name.h"

#include <cctype>

namespace nw {

bool is_plain_name(std::string_view name) {
    if (name.empty() || name.size() > 100) return false;
    // The cast matters: isalnum is undefined for a negative char.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

bool is_plain_relative_path(std::string_view path) {
    if (path.empty() || path.size() > 300) return false;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        // "/a", "a//b" and "a/" each yield an empty piece and are refused; for "a/", start equals
        // the size, which substr allows.
        const std::string_view name = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (name.empty() || name == "." || name == "..") return false;
        for (char c : name)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

}  // namespace nw
