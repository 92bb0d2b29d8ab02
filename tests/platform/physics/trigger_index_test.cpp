// The trigger index and its trees against a plain search of every volume: after any mix of
// additions, moves and removals, settled or not, a box query finds exactly the volumes whose
// boxes overlap it and a ray finds the nearest box it enters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "platform/core/random.h"
#include "platform/physics/trigger_index.h"

namespace nw::test {
namespace {

struct Volume {
    Bounds box;
    std::uint32_t slot = 0;
    bool live = false;
};

bool overlaps(const Bounds& a, const Bounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// Where the ray enters the box (0 when it starts inside), or nothing within reach.
std::optional<float> entry(const Bounds& b, Vec3 o, Vec3 d, float reach) {
    float near = 0, far = reach;
    const float lo[3] = {b.min.x, b.min.y, b.min.z}, hi[3] = {b.max.x, b.max.y, b.max.z};
    const float from[3] = {o.x, o.y, o.z}, dir[3] = {d.x, d.y, d.z};
    for (int i = 0; i < 3; ++i) {
        if (dir[i] == 0) {
            if (from[i] < lo[i] || from[i] > hi[i]) return std::nullopt;
            continue;
        }
        float t0 = (lo[i] - from[i]) / dir[i], t1 = (hi[i] - from[i]) / dir[i];
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
    }
    if (near > far) return std::nullopt;
    return near;
}

class TriggerIndexScenario : public ::testing::Test {
protected:
    Random random{7};
    TriggerIndex<Volume> index;
    std::vector<Volume> volumes = std::vector<Volume>(600);

    Bounds random_box(float world = 40) {
        const Vec3 at{random.range(0.0f, world), random.range(0.0f, world), random.range(0.0f, world)};
        const Vec3 half{random.range(0.05f, 3.0f), random.range(0.05f, 3.0f), random.range(0.05f, 3.0f)};
        return {at - half, at + half};
    }

    void add(Volume& v) {
        v.box = random_box();
        v.slot = index.add(&v, v.box);
        v.live = true;
    }

    // One step of churn: some volumes move, some go, some come back.
    void churn(int moves, int removals, int additions) {
        for (int i = 0; i < moves; ++i) {
            Volume& v = volumes[static_cast<size_t>(random.range(0, 600))];
            if (!v.live) continue;
            v.box = random_box();
            index.move(v.slot, v.box);
        }
        for (int i = 0; i < removals; ++i) {
            Volume& v = volumes[static_cast<size_t>(random.range(0, 600))];
            if (!v.live) continue;
            index.remove(v.slot);
            v.live = false;
        }
        for (int i = 0; i < additions; ++i) {
            Volume& v = volumes[static_cast<size_t>(random.range(0, 600))];
            if (!v.live) add(v);
        }
        index.end_step();
    }

    void expect_queries_match(int round) {
        for (int q = 0; q < 40; ++q) {
            const Bounds box = random_box();
            std::set<const Volume*> want, got;
            for (const Volume& v : volumes)
                if (v.live && overlaps(v.box, box)) want.insert(&v);
            index.query(box, [&](Volume* v) { EXPECT_TRUE(got.insert(v).second) << "found twice"; });
            EXPECT_EQ(got, want) << "round " << round << ", query " << q;

            const Vec3 origin{random.range(0.0f, 40.0f), random.range(0.0f, 40.0f), random.range(0.0f, 40.0f)};
            // Every third ray runs along an axis, where one direction component is exactly 0.
            Vec3 dir = q % 3 == 0 ? Vec3{0, 0, 1}
                                  : Vec3{random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f)};
            if (dir.length() < 0.1f) dir = {1, 0, 0};
            dir = dir.normalized();
            const float reach = random.range(1.0f, 30.0f);
            std::optional<float> nearest;
            for (const Volume& v : volumes)
                if (auto t = v.live ? entry(v.box, origin, dir, reach) : std::nullopt; t && (!nearest || *t < *nearest))
                    nearest = t;
            std::optional<float> found;
            index.raycast(origin, dir, reach, [&](Volume* v, float r) {
                auto t = entry(v->box, origin, dir, r);
                if (t && (!found || *t < *found)) found = t;
                return found ? *found : r;
            });
            ASSERT_EQ(found.has_value(), nearest.has_value()) << "round " << round << ", ray " << q;
            if (found) {
                EXPECT_NEAR(*found, *nearest, 1e-4f) << "round " << round << ", ray " << q;
            }
        }
    }
};

TEST_F(TriggerIndexScenario, QueriesAndRaysMatchAPlainSearchThroughChurnAndSettling) {
    for (size_t i = 0; i < 400; ++i) add(volumes[i]);
    expect_queries_match(0);  // all new, none settled yet
    for (int round = 1; round <= 30; ++round) {
        // Quiet rounds let volumes settle; busy ones move and replace many of them.
        if (round % 10 < 5)
            churn(0, 0, 0);
        else
            churn(60, 20, 25);
        expect_queries_match(round);
    }
    size_t live = 0;
    for (const Volume& v : volumes) live += v.live;
    EXPECT_EQ(index.size(), live);
}

TEST(TriggerIndex, StaysShallowWhenVolumesArriveInTheWorstOrder) {
    // Along a line, one by one: the order that leaves an incrementally built tree deep.
    TriggerIndex<int> index;
    std::vector<int> users(4000);
    for (size_t i = 0; i < users.size(); ++i) {
        const float x = static_cast<float>(i) * 3;
        index.add(&users[i], {{x, 0, 0}, {x + 1, 1, 1}});
    }
    const int balanced = static_cast<int>(std::log2(4000.0)) + 2;
    EXPECT_LE(index.depth(), balanced);
    for (std::uint32_t s = 0; s < TriggerIndex<int>::settle_steps + 1; ++s) index.end_step();
    EXPECT_LE(index.depth(), balanced);
    int found = 0;
    index.query({{2999.5f, 0, 0}, {3000.5f, 1, 1}}, [&](int* u) {
        ++found;
        EXPECT_EQ(u, &users[1000]);
    });
    EXPECT_EQ(found, 1);
}

// Boxes on whole-metre corners (so many touch exactly and sit on cell edges), a few much larger
// and a few far out, some dropped: the grid beside the tree must answer small queries and short
// rays exactly as a plain search, each box once; big ones fall back to the tree.
TEST(BoundsTreeGrid, AnswersLikeAPlainSearchOnCellEdgesWithLargeFarAndDroppedBoxes) {
    Random random{11};
    std::vector<BoundsTree::Item> items;
    std::vector<Bounds> boxes;
    for (std::uint32_t i = 0; i < 900; ++i) {
        const Vec3 at{static_cast<float>(random.range(0, 60)), static_cast<float>(random.range(0, 4)),
                      static_cast<float>(random.range(0, 60))};
        Vec3 size{static_cast<float>(random.range(0, 3)), 1, static_cast<float>(random.range(1, 3))};
        if (i % 97 == 0) size = {40, 40, 40};  // larger than any cell
        Bounds b{at, at + size};
        if (i % 151 == 0) b = {{1e12f, 0, 0}, {1e12f + 1, 1, 1}};  // beyond what a cell number holds
        boxes.push_back(b);
        items.push_back({b, i});
    }
    BoundsTree tree;
    tree.build(items, true);
    ASSERT_TRUE(tree.has_grid());
    std::vector<bool> dropped(boxes.size(), false);
    for (size_t p = 0; p < tree.size(); p += 13) {
        dropped[tree.id_at(p)] = true;
        tree.drop(p);
    }

    for (int q = 0; q < 300; ++q) {
        // Mostly a few cells wide; every tenth spans the world (the tree answers those).
        const Vec3 at{static_cast<float>(random.range(-2, 62)), static_cast<float>(random.range(-1, 5)),
                      static_cast<float>(random.range(-2, 62))};
        const float w = q % 10 == 0 ? 70.0f : static_cast<float>(random.range(0, 3));
        const Bounds box{at, at + Vec3{w, w / 2, w}};
        std::multiset<std::uint32_t> want, got;
        for (std::uint32_t i = 0; i < boxes.size(); ++i)
            if (!dropped[i] && overlaps(boxes[i], box)) want.insert(i);
        tree.query(box, [&](std::uint32_t id) { got.insert(id); });
        EXPECT_EQ(got, want) << "query " << q;

        Vec3 dir = q % 2 == 0 ? Vec3{1, 0, 0} : Vec3{random.range(-1.0f, 1.0f), random.range(-0.2f, 0.2f), random.range(-1.0f, 1.0f)};
        if (dir.length() < 0.1f) dir = {0, 0, -1};
        dir = dir.normalized();
        const float reach = q % 10 == 0 ? 80.0f : random.range(0.5f, 4.0f);
        std::optional<float> nearest, found;
        for (std::uint32_t i = 0; i < boxes.size(); ++i)
            if (auto t = dropped[i] ? std::nullopt : entry(boxes[i], at, dir, reach); t && (!nearest || *t < *nearest))
                nearest = t;
        tree.raycast(at, dir, reach, [&](std::uint32_t id, float r) {
            EXPECT_FALSE(dropped[id]);
            auto t = entry(boxes[id], at, dir, r);
            if (t && (!found || *t < *found)) found = t;
            return found ? *found : r;
        });
        ASSERT_EQ(found.has_value(), nearest.has_value()) << "ray " << q;
        if (found) {
            EXPECT_NEAR(*found, *nearest, 1e-4f) << "ray " << q;
        }
    }
}

}  // namespace
}  // namespace nw::test
