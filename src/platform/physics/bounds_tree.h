#pragma once
// BoundsTree: a bounding-volume tree over a fixed set of boxes, built in one go from the top
// down (each node split at the median of its boxes' centres along their widest spread), so it
// is balanced whatever order the boxes came in. Its nodes sit in one array in depth-first
// order, a node's left child right after it, and each leaf holds up to four boxes inline: a
// walk reads few cache lines, mostly forwards. It does not change once built; build it again
// for a new set. Items are the caller's numbers.
//
// Built with a grid (a large set of small boxes, such as a level's settled triggers), it answers
// queries and rays that cover only a few cells from the grid, so their cost does not grow with
// the number of boxes; larger ones walk the tree.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/cell_grid.h"
#include "platform/physics/collider.h"

namespace nw {

class BoundsTree {
public:
    using Item = BoxItem;

    // Replaces the tree with one over `items` (whose order it changes), with a grid beside it
    // if `with_grid` and the items suit one.
    void build(std::vector<Item>& items, bool with_grid = false);
    void clear();
    bool empty() const { return nodes_.empty(); }
    size_t size() const { return items_.size(); }
    // The number of nodes on the longest path from the root to a leaf; 0 when empty.
    int depth() const { return depth_; }
    bool has_grid() const { return !grid_.empty(); }
    // The item at `position` in the tree's own order (0 to size() - 1), and its removal: the
    // tree keeps its shape and no query finds that item again.
    std::uint32_t id_at(size_t position) const { return items_[position].id; }
    void drop(size_t position) { items_[position].id = dropped; }

    // Calls visit(id) for each item whose box overlaps `box` (touching counts).
    template <class Visit>
    void query(const Bounds& box, Visit&& visit) const;

    // Calls visit(id, reach) for each item whose box the segment origin + t * direction,
    // 0 <= t <= reach, meets (in the tree, nearer boxes first as far as it can tell; from the
    // grid, in no order); visit returns the reach from then on (the distance of the nearest hit
    // so far), so farther boxes are skipped.
    template <class Visit>
    void raycast(Vec3 origin, Vec3 direction, float reach, Visit&& visit) const;

private:
    static constexpr std::uint32_t dropped = 0xFFFFFFFFu;

    struct Node {
        Bounds box;
        std::uint32_t right_or_first;  // inner node: its right child; leaf: its first item
        std::uint32_t count;           // 0 for an inner node
    };
    // The inverse of a ray's direction; along an axis the ray does not move on (1/0), the
    // slab test asks only whether the origin lies between the box's faces, so a ray running
    // exactly along a face still meets the box.
    struct Ray {
        Vec3 origin;
        Vec3 inverse;
        bool still_x, still_y, still_z;
    };
    static bool slab(float from, float inverse, bool still, float lo, float hi, float& near, float& far) {
        if (still) return from >= lo && from <= hi;
        const float t0 = (lo - from) * inverse, t1 = (hi - from) * inverse;
        near = std::max(near, std::min(t0, t1));
        far = std::min(far, std::max(t0, t1));
        return true;
    }

    std::uint32_t build_node(std::vector<Item>& items, std::uint32_t begin, std::uint32_t end, int level);
    static bool overlaps(const Bounds& a, const Bounds& b) {
        return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
               a.min.z <= b.max.z && b.min.z <= a.max.z;
    }
    // Where the ray enters `box`, if it does within `reach`.
    static bool enters(const Ray& ray, const Bounds& box, float reach, float& at);

    std::vector<Node> nodes_;
    std::vector<Item> items_;  // in leaf order
    CellGrid grid_;            // over items_ by position, or empty
    int depth_ = 0;
};

inline bool BoundsTree::enters(const Ray& ray, const Bounds& box, float reach, float& at) {
    // The slab test: the ray is inside the box between the latest entry and the earliest exit
    // over the three axes.
    float near = 0, far = reach;
    if (!slab(ray.origin.x, ray.inverse.x, ray.still_x, box.min.x, box.max.x, near, far) ||
        !slab(ray.origin.y, ray.inverse.y, ray.still_y, box.min.y, box.max.y, near, far) ||
        !slab(ray.origin.z, ray.inverse.z, ray.still_z, box.min.z, box.max.z, near, far))
        return false;
    at = near;
    return near <= far;
}

template <class Visit>
void BoundsTree::query(const Bounds& box, Visit&& visit) const {
    if (nodes_.empty()) return;
    if (grid_.query(box, items_, [&](std::uint32_t i) {
            if (items_[i].id != dropped) visit(items_[i].id);
        }))
        return;
    std::uint32_t stack[64];
    int top = 0;
    std::uint32_t at = 0;
    for (;;) {
        const Node& node = nodes_[at];
        if (overlaps(node.box, box)) {
            if (node.count == 0) {
                stack[top++] = node.right_or_first;
                ++at;
                continue;
            }
            for (std::uint32_t i = node.right_or_first, end = i + node.count; i < end; ++i)
                if (items_[i].id != dropped && overlaps(items_[i].box, box)) visit(items_[i].id);
        }
        if (top == 0) return;
        at = stack[--top];
    }
}

template <class Visit>
void BoundsTree::raycast(Vec3 origin, Vec3 direction, float reach, Visit&& visit) const {
    if (nodes_.empty()) return;
    auto inverse = [](float d) { return d == 0.0f ? 0.0f : 1.0f / d; };
    const Ray ray{origin,
                  {inverse(direction.x), inverse(direction.y), inverse(direction.z)},
                  direction.x == 0.0f,
                  direction.y == 0.0f,
                  direction.z == 0.0f};
    const Vec3 far_end = origin + direction * reach;
    const Bounds segment{{std::min(origin.x, far_end.x), std::min(origin.y, far_end.y), std::min(origin.z, far_end.z)},
                         {std::max(origin.x, far_end.x), std::max(origin.y, far_end.y), std::max(origin.z, far_end.z)}};
    if (grid_.query(segment, items_, [&](std::uint32_t i) {
            if (float t; items_[i].id != dropped && enters(ray, items_[i].box, reach, t))
                reach = visit(items_[i].id, reach);
        }))
        return;
    struct Pending {
        std::uint32_t node;
        float at;
    };
    Pending stack[64];
    int top = 0;
    float entry = 0;
    if (!enters(ray, nodes_[0].box, reach, entry)) return;
    std::uint32_t at = 0;
    for (;;) {
        const Node& node = nodes_[at];
        if (node.count != 0) {
            for (std::uint32_t i = node.right_or_first, end = i + node.count; i < end; ++i)
                if (float t; items_[i].id != dropped && enters(ray, items_[i].box, reach, t))
                    reach = visit(items_[i].id, reach);
        } else {
            const std::uint32_t left = at + 1, right = node.right_or_first;
            float t_left = 0, t_right = 0;
            const bool hit_left = enters(ray, nodes_[left].box, reach, t_left);
            const bool hit_right = enters(ray, nodes_[right].box, reach, t_right);
            if (hit_left && hit_right) {
                const bool left_first = t_left <= t_right;
                stack[top++] = left_first ? Pending{right, t_right} : Pending{left, t_left};
                at = left_first ? left : right;
                continue;
            }
            if (hit_left || hit_right) {
                at = hit_left ? left : right;
                continue;
            }
        }
        // The next pending node that the reach, shortened since it was put aside, still covers.
        for (;;) {
            if (top == 0) return;
            const Pending next = stack[--top];
            if (next.at <= reach) {
                at = next.node;
                break;
            }
        }
    }
}

}  // namespace nw
