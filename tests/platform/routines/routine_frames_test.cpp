// Routine frames come from free lists by size, and finished routines' scheduler entries are
// used again; both grow while more routines run at once than before. Routines started while
// others end or while the pools grow keep their own locals and still resume in the order they
// were started.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "support/probe.h"

namespace nw::test {
namespace {

// Each row: how many frames a routine waits, and the size of the locals it keeps across waits.
struct Runner {
    int waits;
    int word;  // the value its locals hold
};

template <size_t Words>
Routine keeper(int waits, int word, std::vector<std::string>& out) {
    std::array<int, Words> locals;
    locals.fill(word);
    for (int i = 0; i < waits; ++i) co_await next_frame();
    for (int v : locals)
        if (v != word) {
            out.push_back("corrupt " + std::to_string(word));
            co_return;
        }
    out.push_back(std::to_string(word));
}

TEST(RoutineFrames, RoutinesStartedWhileOthersEndKeepTheirOwnStateAndOrder) {
    Engine engine;
    Scene& scene = engine.reset_scene("Frames");
    Probe* owner = scene.create_object("o")->add_component<Probe>();
    std::vector<std::string> done;
    // Waves of routines of three frame sizes; each wave starts as the one before ends, into
    // the frames and entries it left.
    const std::vector<Runner> wave = {{3, 1}, {1, 2}, {2, 3}, {1, 4}, {3, 5}};
    std::vector<std::string> expected;
    for (int round = 0; round < 4; ++round) {
        done.clear();
        for (const Runner& r : wave) {
            const int word = r.word + 10 * round;
            if (r.word % 3 == 0)
                owner->start_routine(keeper<4>(r.waits, word, done));
            else if (r.word % 3 == 1)
                owner->start_routine(keeper<40>(r.waits, word, done));
            else
                owner->start_routine(keeper<200>(r.waits, word, done));
        }
        engine.run_frames(3);
        // Ends in the frame of its last wait; within a frame, in the order of starting.
        expected = {std::to_string(2 + 10 * round), std::to_string(4 + 10 * round), std::to_string(3 + 10 * round),
                    std::to_string(1 + 10 * round), std::to_string(5 + 10 * round)};
        EXPECT_EQ(done, expected) << "round " << round;
        EXPECT_EQ(engine.routines().count(), 0u);
    }
}

TEST(RoutineFrames, AFreedFrameIsHandedOutAgainForTheSameSizeOnly) {
    if (!routine_frames::pooled()) GTEST_SKIP() << "sanitizer build: every frame is its own allocation";
    void* a = routine_frames::allocate(200);
    routine_frames::release(a, 200);
    void* b = routine_frames::allocate(230);  // the same class: 193 to 256 bytes
    EXPECT_EQ(a, b);
    void* c = routine_frames::allocate(300);
    EXPECT_NE(c, a);
    routine_frames::release(b, 230);
    routine_frames::release(c, 300);
    // Beyond the largest class every frame is its own allocation; freeing it is still safe.
    void* big = routine_frames::allocate(1 << 16);
    routine_frames::release(big, 1 << 16);
}

// Each row: how many frames of one size are alive at once, across the lists' growths.
TEST(RoutineFrames, FramesAliveAtOnceAreDistinctAndAllComeBackToTheLists) {
    constexpr std::size_t size = 230;
    for (const std::size_t n : {std::size_t{1}, std::size_t{8}, std::size_t{9}, std::size_t{100}, std::size_t{1000}}) {
        std::vector<void*> frames;
        for (std::size_t i = 0; i < n; ++i) {
            frames.push_back(routine_frames::allocate(size));
            std::memset(frames.back(), static_cast<int>(i % 251), size);
        }
        std::size_t intact = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const auto* bytes = static_cast<const unsigned char*>(frames[i]);
            if (std::all_of(bytes, bytes + size, [&](unsigned char b) { return b == i % 251; })) ++intact;
        }
        EXPECT_EQ(intact, n) << n << " frames: one overlaps another";
        for (void* f : frames) routine_frames::release(f, size);
        std::vector<void*> again;
        for (std::size_t i = 0; i < n; ++i) again.push_back(routine_frames::allocate(size));
        if (routine_frames::pooled()) {
            EXPECT_EQ(std::set<void*>(again.begin(), again.end()), std::set<void*>(frames.begin(), frames.end()))
                << n << " frames: the ones just freed are handed out again";
        }
        for (void* f : again) routine_frames::release(f, size);
    }
}

// Each row: how many routines one running routine starts in a later step, while the
// scheduler walks its list; enough of them make its pool of entries grow meanwhile.
TEST(RoutineFrames, RoutinesStartedFromARunningOneGrowThePoolAndKeepTheirOrder) {
    for (const int n : {1, 15, 16, 17, 100, 300}) {
        Engine engine;
        Probe* owner = engine.reset_scene("Grow").create_object("o")->add_component<Probe>();
        std::vector<int> started;
        std::vector<int> ended;
        auto child = [](int i, std::vector<int>& s, std::vector<int>& e) -> Routine {
            s.push_back(i);
            for (int w = 0; w <= i % 3; ++w) co_await next_frame();
            e.push_back(i);
        };
        owner->start_routine([](Probe* o, int count, auto make, std::vector<int>& s, std::vector<int>& e) -> Routine {
            co_await next_frame();
            for (int i = 0; i < count; ++i) o->start_routine(make(i, s, e));
            co_await next_frame();
        }(owner, n, child, started, ended));
        engine.run_frames(5);
        std::vector<int> in_order(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) in_order[static_cast<size_t>(i)] = i;
        EXPECT_EQ(started, in_order) << n << " routines";
        // Those that wait fewer frames end first; within a frame, in the order of starting.
        std::stable_sort(in_order.begin(), in_order.end(), [](int a, int b) { return a % 3 < b % 3; });
        EXPECT_EQ(ended, in_order) << n << " routines";
        EXPECT_EQ(engine.routines().count(), 0u) << n << " routines";
    }
}

}  // namespace
}  // namespace nw::test
