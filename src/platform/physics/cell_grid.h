#pragma once
// CellGrid: a uniform grid of cubic cells over a fixed set of boxes, answering queries by small
// boxes in about constant time however many boxes there are: a query reads the few cells it
// covers (each cell's start in one dense array over the boxes' extent, then its run of box
// numbers) instead of walking a tree from its root. The cell edge follows the boxes' typical
// size; boxes much larger than that are kept on a short list that every query checks. A query
// covering too many cells is refused, and the caller asks its tree instead; so is every query
// when the boxes are spread too thinly for a dense array to pay. Box numbers are the caller's
// positions, 0 to n - 1.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/physics/collider.h"

namespace nw {

// A box and the caller's number for it.
struct BoxItem {
    Bounds box;
    std::uint32_t id;
};

class CellGrid {
public:
    // Fewer boxes than this and a tree walk is as quick: no grid is built.
    static constexpr size_t min_boxes = 64;
    // Cells a query may cover before it is refused.
    static constexpr long max_query_cells = 64;

    // Replaces the grid with one over the boxes of `items` (numbered by position); it stays
    // empty when a grid would not pay (few boxes, too many of them too large for any cell, or
    // too thinly spread). Its lists keep their room, so a rebuild allocates only when it needs
    // more than any build before.
    void build(const std::vector<BoxItem>& items);
    void clear();
    bool empty() const { return starts_.empty(); }
    float cell_size() const { return cell_; }

    // Calls visit(i) once for each box i of `items` (those it was built over) overlapping `box`
    // (touching counts) and returns true, or returns false at once when the grid is empty or
    // `box` covers too many cells.
    template <class Visit>
    bool query(const Bounds& box, const std::vector<BoxItem>& items, Visit&& visit) const;

private:
    struct Range {
        int lo[3];
        int hi[3];
        // The number of cells, or max_query_cells + 1 once it is more than that.
        long cells() const {
            long n = 1;
            for (int a = 0; a < 3; ++a)
                if ((n *= long{hi[a]} - lo[a] + 1) > max_query_cells) return max_query_cells + 1;
            return n;
        }
    };

    // The cells `box` covers, or false when its corners are not finite or lie beyond what a
    // cell number holds.
    bool range_of(const Bounds& box, Range& out) const;
    int cell_of(float v) const { return static_cast<int>(std::floor(v * inverse_)); }
    size_t index_of(int x, int y, int z) const {
        const auto at = [this](int v, int a) { return static_cast<size_t>(v - origin_[a]); };
        return (at(z, 2) * static_cast<size_t>(extent_[1]) + at(y, 1)) * static_cast<size_t>(extent_[0]) + at(x, 0);
    }
    // Chooses the cell edge and the grid's extent; leaves the grid empty when it would not pay.
    void start(const std::vector<BoxItem>& items);
    // A box stored in the cells: counted (first pass) or placed (second pass).
    void add_cells(const Range& r, std::uint32_t position, bool place);
    void end_count();

    float cell_ = 1;
    float inverse_ = 1;
    int origin_[3] = {0, 0, 0};  // the lowest cell
    int extent_[3] = {0, 0, 0};  // cells along each axis
    // By cell (x fastest, then y, then z): where its run starts in positions_; one more entry
    // holds the end of the last run.
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint32_t> positions_;  // each cell's boxes, one run after another
    std::vector<std::uint32_t> large_;      // boxes kept out of the cells
    std::vector<float> sides_;              // scratch of start()
};

template <class Visit>
bool CellGrid::query(const Bounds& box, const std::vector<BoxItem>& items, Visit&& visit) const {
    Range r;
    if (empty() || !range_of(box, r)) return false;
    // Cells outside the grid hold nothing.
    for (int a = 0; a < 3; ++a) {
        r.lo[a] = std::max(r.lo[a], origin_[a]);
        r.hi[a] = std::max(std::min(r.hi[a], origin_[a] + extent_[a] - 1), r.lo[a] - 1);
    }
    if (r.cells() > max_query_cells) return false;
    auto overlaps = [](const Bounds& a, const Bounds& b) {
        return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
               a.min.z <= b.max.z && b.min.z <= a.max.z;
    };
    for (int z = r.lo[2]; z <= r.hi[2]; ++z)
        for (int y = r.lo[1]; y <= r.hi[1]; ++y)
            for (int x = r.lo[0]; x <= r.hi[0]; ++x) {
                const size_t c = index_of(x, y, z);
                for (std::uint32_t k = starts_[c], end = starts_[c + 1]; k < end; ++k) {
                    const std::uint32_t i = positions_[k];
                    const Bounds& b = items[i].box;
                    if (!overlaps(b, box)) continue;
                    // A box in several cells is reported from one of them only: the cell
                    // holding the low corner of where it and the query meet, which both
                    // ranges contain.
                    if (cell_of(std::max(b.min.x, box.min.x)) != x || cell_of(std::max(b.min.y, box.min.y)) != y ||
                        cell_of(std::max(b.min.z, box.min.z)) != z)
                        continue;
                    visit(i);
                }
            }
    for (std::uint32_t i : large_)
        if (overlaps(items[i].box, box)) visit(i);
    return true;
}

}  // namespace nw
