/*
 * Prints a failed check to stderr and flushes it before abort ends the process.
 */
#include "platform/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace nw {

void programmer_error(const char* what, const char* condition, const char* file, int line) {
    std::fprintf(stderr, "Programmer error: %s (%s) at %s:%d\n", what, condition, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace nw
