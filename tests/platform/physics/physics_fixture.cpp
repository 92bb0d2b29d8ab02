#include "physics_fixture.h"

namespace nw::test {

std::vector<std::string>& physics_trace() {
    static std::vector<std::string> trace;
    return trace;
}

void ContactRecorder::describe(Describe<ContactRecorder>&) {}

}  // namespace nw::test
