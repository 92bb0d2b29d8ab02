#pragma once
// BoundsTree: a bounding-volume tree over a fixed set of boxes, built in one go from the top
// down (each node split at the median of its boxes' centres along their widest spread), so it
// is balanced whatever order the boxes came in. Its nodes sit in one array in depth-first
// order, a node's left child right after it, and each leaf holds up to four boxes inline: a
// walk reads few cache lines, mostly forwards. It does not change once built; build it again
// for a new set. Items are the caller's numbers.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/collider.h"

namespace nw {

class BoundsTree {
public:
    struct Item {
        Bounds box;
        std::uint32_t id;
    };

    // Replaces the tree with one over `items` (whose order it changes).
    void build(std::vector<Item>& items);
    void clear();
    bool empty() const { return nodes_.empty(); }
    size_t size() const { return items_.size(); }
    // The number of nodes on the longest path from the root to a leaf; 0 when empty.
    int depth() const { return depth_; }
    // The item at `position` in the tree's own order (0 to size() - 1), and its removal: the
    // tree keeps its shape and no query finds that item again.
    std::uint32_t id_at(size_t position) const { return items_[position].id; }
    void drop(size_t position) { items_[position].id = dropped; }

    // Calls visit(id) for each item whose box overlaps `box` (touching counts).
    template <class Visit>
    void query(const Bounds& box, Visit&& visit) const;

    // Calls visit(id, reach) for each item whose box the segment origin + t * direction,
    // 0 <= t <= reach, meets, nearer boxes first as far as the tree can tell; visit returns the
    // reach from then on (the distance of the nearest hit so far), so farther boxes are skipped.
    template <class Visit>
    void raycast(Vec3 origin, Vec3 direction, float reach, Visit&& visit) const;

private:
    static constexpr std::uint32_t dropped = 0xFFFFFFFFu;

    struct Node {
        Bounds box;
        std::uint32_t right_or_first;  // inner node: its right child; leaf: its first item
        std::uint32_t count;           // 0 for an inner node
    };
    // The inverse of a ray's direction, with a huge stand-in for 1/0 so that 0 * it stays 0.
    struct Ray {
        Vec3 origin;
        Vec3 inverse;
    };

    std::uint32_t build_node(std::vector<Item>& items, std::uint32_t begin, std::uint32_t end, int level);
    static bool overlaps(const Bounds& a, const Bounds& b) {
        return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
               a.min.z <= b.max.z && b.min.z <= a.max.z;
    }
    // Where the ray enters `box`, if it does within `reach`.
    static bool enters(const Ray& ray, const Bounds& box, float reach, float& at);

    std::vector<Node> nodes_;
    std::vector<Item> items_;  // in leaf order
    int depth_ = 0;
};

inline bool BoundsTree::enters(const Ray& ray, const Bounds& box, float reach, float& at) {
    // The slab test: the ray is inside the box between the latest entry and the earliest exit
    // over the three axes.
    float t0 = (box.min.x - ray.origin.x) * ray.inverse.x, t1 = (box.max.x - ray.origin.x) * ray.inverse.x;
    float near = std::max(std::min(t0, t1), 0.0f), far = std::min(std::max(t0, t1), reach);
    t0 = (box.min.y - ray.origin.y) * ray.inverse.y, t1 = (box.max.y - ray.origin.y) * ray.inverse.y;
    near = std::max(near, std::min(t0, t1)), far = std::min(far, std::max(t0, t1));
    t0 = (box.min.z - ray.origin.z) * ray.inverse.z, t1 = (box.max.z - ray.origin.z) * ray.inverse.z;
    near = std::max(near, std::min(t0, t1)), far = std::min(far, std::max(t0, t1));
    at = near;
    return near <= far;
}

template <class Visit>
void BoundsTree::query(const Bounds& box, Visit&& visit) const {
    if (nodes_.empty()) return;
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
    auto inverse = [](float d) { return d == 0.0f ? 1e30f : 1.0f / d; };
    const Ray ray{origin, {inverse(direction.x), inverse(direction.y), inverse(direction.z)}};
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
