#include "platform/core/routine.h"

#include <array>
#include <new>
#include <utility>

namespace nw::routine_frames {

#if defined(__SANITIZE_ADDRESS__)
#define NW_ROUTINE_FRAME_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NW_ROUTINE_FRAME_POOL 0
#endif
#endif
#ifndef NW_ROUTINE_FRAME_POOL
#define NW_ROUTINE_FRAME_POOL 1
#endif

#if NW_ROUTINE_FRAME_POOL

namespace {

// Frames up to 2 KiB come in classes 64 bytes apart; bigger ones go to the heap each time.
constexpr std::size_t class_step = 64;
constexpr std::size_t class_count = 32;

// Set once this thread's lists are gone (frames freed by later thread-exit or static
// destructors go straight back to the heap). Plain data, so it outlives the lists.
thread_local bool lists_gone = false;

struct FreeBlock {
    FreeBlock* next;
};

// One set of free lists a thread, so routines made on a loading thread need no lock; a block
// freed on another thread than the one that made it simply joins that thread's list. What is
// on the lists goes back to the heap when the thread ends.
struct FreeLists {
    std::array<FreeBlock*, class_count> heads{};
    ~FreeLists();
};

FreeLists::~FreeLists() {
    lists_gone = true;
    for (FreeBlock*& head : heads)
        while (head) ::operator delete(std::exchange(head, head->next));
}

thread_local FreeLists lists;

std::size_t size_class(std::size_t size) { return (size + class_step - 1) / class_step; }

}  // namespace

void* allocate(std::size_t size) {
    const std::size_t k = size_class(size);
    if (k == 0 || k > class_count || lists_gone) return ::operator new(size);
    FreeBlock*& head = lists.heads[k - 1];
    if (!head) return ::operator new(k * class_step);
    return std::exchange(head, head->next);
}

void release(void* frame, std::size_t size) noexcept {
    const std::size_t k = size_class(size);
    if (k == 0 || k > class_count || lists_gone) {
        ::operator delete(frame);
        return;
    }
    FreeBlock*& head = lists.heads[k - 1];
    head = new (frame) FreeBlock{head};
}

bool pooled() { return true; }

#else

// Under the address sanitizer every frame is its own allocation, so a use after the end of a
// routine is still caught.
void* allocate(std::size_t size) { return ::operator new(size); }
void release(void* frame, std::size_t) noexcept { ::operator delete(frame); }
bool pooled() { return false; }

#endif

}  // namespace nw::routine_frames
