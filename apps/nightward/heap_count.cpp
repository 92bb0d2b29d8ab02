/*
 * Replaces the global operator new and delete with malloc and free, and counts each request made
 * through the forms defined here. Under AddressSanitizer the replacements are left out, so its own
 * allocator stays in charge and the count reads -1.
 */
#include "heap_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define NW_COUNT_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NW_COUNT_HEAP 0
#endif
#endif
#ifndef NW_COUNT_HEAP
#define NW_COUNT_HEAP 1
#endif

#if NW_COUNT_HEAP

namespace {
std::atomic<long long> allocations{0};

// Counts the request before trying it. A size of 0 becomes 1 because malloc(0) may return null,
// while operator new must return a real pointer or throw.
void* allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

// The replacements pair malloc with free on purpose; GCC cannot see that new is replaced too.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// Returns null on failure instead of throwing; the failed attempt is still counted.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

long long nw::cli::heap_allocations() { return allocations.load(std::memory_order_relaxed); }

#else

long long nw::cli::heap_allocations() { return -1; }

#endif
