#pragma once
// Counts heap allocations of the whole program, so a benchmark can report how many a steady
// frame makes. Include in exactly one translation unit per benchmark program.

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long long> allocations{0};
}

// The replacements pair malloc with free on purpose; GCC cannot see that new is replaced too.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
