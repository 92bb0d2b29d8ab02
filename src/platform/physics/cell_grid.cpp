#include "platform/physics/cell_grid.h"

namespace nw {

namespace {

// Cell numbers stay well inside an int, so a range's width never overflows.
constexpr float max_cell = 1 << 30;

}  // namespace

void CellGrid::clear() {
    starts_.clear();
    positions_.clear();
    large_.clear();
}

bool CellGrid::range_of(const Bounds& box, Range& out) const {
    const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
    for (int a = 0; a < 3; ++a) {
        const float l = lo[a] * inverse_, h = hi[a] * inverse_;
        if (!(l > -max_cell && h < max_cell && l <= h)) return false;  // NaN fails too
        out.lo[a] = cell_of(lo[a]);
        out.hi[a] = cell_of(hi[a]);
    }
    return true;
}

void CellGrid::start(const std::vector<Bounds>& boxes) {
    // The cell edge: twice the median of the boxes' longest sides, so a typical box covers
    // one or two cells along each axis.
    std::vector<float> sides;
    sides.reserve(boxes.size());
    for (const Bounds& b : boxes) {
        const Vec3 s = b.size();
        const float side = std::max({s.x, s.y, s.z});
        if (std::isfinite(side)) sides.push_back(side);
    }
    if (sides.size() < min_boxes) return;
    auto middle = sides.begin() + static_cast<std::ptrdiff_t>(sides.size() / 2);
    std::nth_element(sides.begin(), middle, sides.end());
    cell_ = std::max(2 * *middle, 1e-3f);
    inverse_ = 1 / cell_;

    // The extent of the boxes that go into cells; every query checks the others.
    Range all{};
    size_t large = 0, stored = 0;
    for (const Bounds& b : boxes) {
        Range r;
        if (!range_of(b, r) || r.cells() > max_query_cells) {
            ++large;
            continue;
        }
        for (int a = 0; a < 3; ++a) {
            all.lo[a] = stored ? std::min(all.lo[a], r.lo[a]) : r.lo[a];
            all.hi[a] = stored ? std::max(all.hi[a], r.hi[a]) : r.hi[a];
        }
        ++stored;
    }
    if (large > 32 || stored == 0) return;
    // A dense array of cells pays while it is not much larger than the boxes' own list.
    double cells = 1;
    for (int a = 0; a < 3; ++a) cells *= static_cast<double>(all.hi[a]) - all.lo[a] + 1;
    if (cells > 8.0 * static_cast<double>(boxes.size()) + 4096) return;
    for (int a = 0; a < 3; ++a) {
        origin_[a] = all.lo[a];
        extent_[a] = all.hi[a] - all.lo[a] + 1;
    }
    starts_.assign(static_cast<size_t>(cells) + 1, 0);
}

void CellGrid::add_cells(const Range& r, std::uint32_t position, bool place) {
    for (int z = r.lo[2]; z <= r.hi[2]; ++z)
        for (int y = r.lo[1]; y <= r.hi[1]; ++y)
            for (int x = r.lo[0]; x <= r.hi[0]; ++x) {
                std::uint32_t& s = starts_[index_of(x, y, z)];
                if (place)
                    positions_[--s] = position;  // end_count left it at the end of the run
                else
                    ++s;
            }
}

void CellGrid::end_count() {
    // Each cell's count becomes the end of its run; placing fills each run from its end, which
    // leaves the entry at the run's start (and the last entry, past every cell, at the end).
    std::uint32_t total = 0;
    for (std::uint32_t& s : starts_) s = total += s;
    positions_.assign(total, 0);
}

}  // namespace nw
