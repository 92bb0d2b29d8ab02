#pragma once
// Counts the heap allocations of the whole `nightward` process, so `nightward bench` can report
// how many a steady frame makes. Sanitizer builds keep their own allocator and count nothing.

namespace nw::cli {

// Allocations through operator new since the process started; -1 where nothing is counted.
long long heap_allocations();

}  // namespace nw::cli
