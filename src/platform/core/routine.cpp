#include "platform/core/routine.h"

#include <algorithm>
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
// An empty list first takes this many frames of its class from the heap; later it doubles.
constexpr std::size_t first_batch = 8;

// Set once this thread's lists are gone (frames freed by later thread-exit or static
// destructors go straight back to the heap). Plain data, so it outlives the lists.
thread_local bool lists_gone = false;

struct FreeBlock {
    FreeBlock* next;
};

// One set of free lists a thread, so routines made on a loading thread need no lock; a block
// freed on another thread than the one that made it simply joins that thread's list. Each
// block is its own heap allocation, so whichever thread ends up holding it can give it back:
// what is on the lists goes back to the heap when the thread ends.
struct FreeLists {
    std::array<FreeBlock*, class_count> heads{};
    // Frames of each class this thread took from the heap. An empty list takes as many again,
    // so a thread's lists double whenever more routines run at once than they hold, and a
    // steady scene's swings fit in what its first seconds left on them.
    std::array<std::size_t, class_count> made{};
    ~FreeLists();
};

FreeLists::~FreeLists() {
    lists_gone = true;
    for (FreeBlock*& head : heads)
        while (head) ::operator delete(std::exchange(head, head->next));
}

thread_local FreeLists lists;

std::size_t size_class(std::size_t size) { return (size + class_step - 1) / class_step; }

void refill(std::size_t k) {
    FreeBlock*& head = lists.heads[k - 1];
    std::size_t& made = lists.made[k - 1];
    const std::size_t batch = std::max(first_batch, made);
    for (std::size_t i = 0; i < batch; ++i) {
        head = new (::operator new(k * class_step)) FreeBlock{head};
        ++made;
    }
}

}  // namespace

void* allocate(std::size_t size) {
    const std::size_t k = size_class(size);
    if (k == 0 || k > class_count || lists_gone) return ::operator new(size);
    FreeBlock*& head = lists.heads[k - 1];
    if (!head) refill(k);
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
