#pragma once
// Lists kept for reuse by a call that gathers what it works on before running hooks, one list
// per nesting level: the hooks may make the same call again (an object switched off switches
// others), and the inner call gets the next level's list, leaving the outer one's as it is.
// Each list keeps its capacity, so once the deepest nesting has been seen and the lists have
// grown to what the calls gather, gathering allocates nothing.

#include <cstddef>
#include <memory>
#include <vector>

namespace nw {

template <class T>
class ScratchLists {
public:
    // The next level's list, empty, for as long as the Use lives.
    class Use {
    public:
        explicit Use(ScratchLists& lists) : lists_(lists), list_(lists.take()) {}
        ~Use() {
            list_.clear();
            --lists_.depth_;
        }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        std::vector<T>& operator*() const { return list_; }
        std::vector<T>* operator->() const { return &list_; }

    private:
        ScratchLists& lists_;
        std::vector<T>& list_;
    };

    // Levels in use now.
    size_t depth() const { return depth_; }

private:
    std::vector<T>& take() {
        // Each level is its own allocation, so adding one leaves the outer levels' lists where
        // their users hold them.
        if (depth_ == levels_.size()) levels_.push_back(std::make_unique<std::vector<T>>());
        return *levels_[depth_++];
    }

    std::vector<std::unique_ptr<std::vector<T>>> levels_;
    size_t depth_ = 0;
};

}  // namespace nw
