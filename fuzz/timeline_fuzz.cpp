// Fuzzes the timeline reader: the input is a scripted-input file for `nightward sim`.

#include "fuzz_support.h"
#include "platform/timeline/timeline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nw::fuzz::set_up_once();
    nw::CaptureSink capture;
    nw::Timeline::parse(nw::fuzz::text_of(data, size), "fuzz_input.json");
    return 0;
}
