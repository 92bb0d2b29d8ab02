#include "platform/core/plain_name.h"

#include <cctype>

namespace nw {

bool is_plain_name(std::string_view name) {
    if (name.empty() || name.size() > 100) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

}  // namespace nw
