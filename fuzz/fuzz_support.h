#pragma once
// Shared set-up of the fuzz targets: the engine's types registered once, the log muted (the
// targets feed the loaders broken input on purpose; only crashes and sanitizer reports count).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/log.h"
#include "platform/engine/register_types.h"

namespace nw::fuzz {

inline void set_up_once() {
    static const bool done = [] {
        register_platform_types();
        static CaptureSink muted;  // keeps no more than the run's last lines: cleared per input
        return true;
    }();
    (void)done;
}

inline std::string_view text_of(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace nw::fuzz
