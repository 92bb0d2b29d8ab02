/*
 * Holds the one trace that probes write to, built on the first call and shared until cleared, and
 * registers what scene data may set or call on a Probe.
 */
#include "support/probe.h"

namespace nw::test {

std::vector<std::string>& trace() {
    static std::vector<std::string> t;
    return t;
}

void Probe::describe(Describe<Probe>& d) {
    d.field("value", &Probe::value, 0);
    d.field("target", &Probe::target);
    d.state("frames", &Probe::frames);
    d.op("Ping", &Probe::Ping);
    d.op("Take", &Probe::Take);
    // Hit has two overloads, so a cast must pick which one each entry registers.
    d.op("Hit", static_cast<void (Probe::*)(int)>(&Probe::Hit));
    d.op("Hit", static_cast<void (Probe::*)()>(&Probe::Hit));
    d.op("Name", &Probe::Name);
    d.op("Scale", &Probe::Scale);
    d.op("UseTarget", &Probe::UseTarget);
}

}  // namespace nw::test
