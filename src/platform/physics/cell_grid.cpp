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

void CellGrid::build(const std::vector<BoxItem>& items) {
    clear();
    if (items.size() < min_boxes) return;
    start(items);
    if (empty()) return;
    for (int place = 0; place < 2; ++place) {
        for (size_t i = 0; i < items.size(); ++i) {
            Range r;
            if (!range_of(items[i].box, r) || r.cells() > max_query_cells) {
                if (place) large_.push_back(static_cast<std::uint32_t>(i));
                continue;
            }
            add_cells(r, static_cast<std::uint32_t>(i), place != 0);
        }
        if (!place) end_count();
    }
}

void CellGrid::start(const std::vector<BoxItem>& items) {
    // The cell edge: twice the median of the boxes' longest sides, so a typical box covers
    // one or two cells along each axis.
    sides_.clear();
    for (const BoxItem& item : items) {
        const Vec3 s = item.box.size();
        const float side = std::max({s.x, s.y, s.z});
        if (std::isfinite(side)) sides_.push_back(side);
    }
    if (sides_.size() < min_boxes) return;
    auto middle = sides_.begin() + static_cast<std::ptrdiff_t>(sides_.size() / 2);
    std::nth_element(sides_.begin(), middle, sides_.end());
    cell_ = std::max(2 * *middle, 1e-3f);
    inverse_ = 1 / cell_;

    // The extent of the boxes that go into cells; every query checks the others.
    Range all{};
    size_t large = 0, stored = 0;
    for (const BoxItem& item : items) {
        Range r;
        if (!range_of(item.box, r) || r.cells() > max_query_cells) {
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
    if (cells > 8.0 * static_cast<double>(items.size()) + 4096) return;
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
