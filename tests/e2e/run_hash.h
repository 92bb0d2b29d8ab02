#pragma once
// The hash the golden runs keep of a run's log, snapshot or trace: 64-bit FNV-1a, enough to tell
// runs apart, written out here so the figure never depends on a library.

#include <cstdint>
#include <string>

#include <fmt/format.h>

inline std::string fnv1a(const std::string& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return fmt::format("{:016x}", h);
}
