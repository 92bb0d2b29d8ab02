/*
 * Builds the tree by recursion, partitioning one array of items in place so that a leaf is just a
 * start and a count. The items are copied only afterwards, in leaf order. Tree and optional grid
 * then refer to them by the same positions.
 */
#include "platform/physics/bounds_tree.h"

#include <algorithm>

namespace nw {

namespace {

constexpr std::uint32_t leaf_size = 4;

Bounds merged(const Bounds& a, const Bounds& b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)}};
}

float along(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

void BoundsTree::clear() {
    nodes_.clear();
    items_.clear();
    grid_.clear();
    depth_ = 0;
}

void BoundsTree::build(std::vector<Item>& items, bool with_grid) {
    clear();
    if (items.empty()) return;
    // A full binary tree over ceil(n / leaf_size) leaves has fewer than twice as many nodes.
    nodes_.reserve(2 * (items.size() / leaf_size + 1));
    build_node(items, 0, static_cast<std::uint32_t>(items.size()), 1);
    items_ = items;
    if (with_grid) grid_.build(items_);
}

std::uint32_t BoundsTree::build_node(std::vector<Item>& items, std::uint32_t begin, std::uint32_t end, int level) {
    const auto index = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back({});
    Bounds box = items[begin].box;
    // Bounds of the centres alone, so a single huge box does not pick the split axis by its size.
    Bounds centres{items[begin].box.center(), items[begin].box.center()};
    for (std::uint32_t i = begin + 1; i < end; ++i) {
        box = merged(box, items[i].box);
        const Vec3 c = items[i].box.center();
        centres = merged(centres, {c, c});
    }
    if (end - begin <= leaf_size) {
        nodes_[index] = {box, begin, end - begin};
        depth_ = std::max(depth_, level);
        return index;
    }
    const Vec3 spread = centres.size();
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
    // Halving by count ends the recursion even when all centres coincide: 9 items split into 4 and
    // 5, then the 5 into 2 and 3, giving depth 3.
    const std::uint32_t middle = begin + (end - begin) / 2;
    std::nth_element(items.begin() + begin, items.begin() + middle, items.begin() + end,
                     [axis](const Item& a, const Item& b) { return along(a.box.center(), axis) < along(b.box.center(), axis); });
    build_node(items, begin, middle, level + 1);  // lands right after this node
    const std::uint32_t right = build_node(items, middle, end, level + 1);
    // Written last and by index: the right child's place is known only now, and push_back in the
    // recursion may move the array.
    nodes_[index] = {box, right, 0};
    return index;
}

}  // namespace nw
