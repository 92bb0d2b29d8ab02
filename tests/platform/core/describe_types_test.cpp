// What `nightward describe` says of a type: how each operation can be reached from data.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/component.h"
#include "platform/core/describe_types.h"

namespace nw::test {
namespace {

struct Reachable : Component {
    NW_COMPONENT(Reachable)
    int level = 2;
    int seen = 0;
    void Open() {}
    void Later() {}
    void Place(int, int) {}
    void Carry(std::vector<int>) {}
};
void Reachable::describe(Describe<Reachable>& d) {
    d.field("level", &Reachable::level, 2);
    d.state("seen", &Reachable::seen);
    d.op("Open", &Reachable::Open);
    d.private_op("Later", &Reachable::Later);
    d.op("Place", &Reachable::Place);
    d.op("Carry", &Reachable::Carry);
}

TEST(DescribeTypes, ReachOfEachOperationAndStateFieldsAreMarked) {
    const TypeInfo& t = type_of<Reachable>();
    EXPECT_EQ(op_reach(*t.find_ops("Open")[0]), OpReach::Bindable);
    EXPECT_EQ(op_reach(*t.find_ops("Later")[0]), OpReach::ByNameOnly);
    // Several plain arguments: a timeline calls it by name with "args"; a list cannot bind it.
    EXPECT_EQ(op_reach(*t.find_ops("Place")[0]), OpReach::ByNameOnly);
    // An argument data cannot give.
    EXPECT_EQ(op_reach(*t.find_ops("Carry")[0]), OpReach::ReferenceOnly);

    json j = describe_type_json(t);
    std::string text = describe_type_text(t);
    EXPECT_NE(text.find("Later"), std::string::npos);
    EXPECT_NE(text.find("by name only"), std::string::npos);
    EXPECT_NE(text.find("reference only"), std::string::npos);
    EXPECT_NE(text.find("[state]"), std::string::npos);
    EXPECT_NE(j.dump().find("\"level\""), std::string::npos);
}

}  // namespace
}  // namespace nw::test
