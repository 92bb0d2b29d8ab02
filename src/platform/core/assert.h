#pragma once
// Programmer errors. NW_ASSERT states what the engine's own interfaces require of their callers
// (a handle is released once, a routine is resumed only while it waits). Checks are on in
// debug and sanitizer builds, where a broken one prints what and where on stderr and aborts,
// so the bug is found where it happens; release builds compile them out.
//
// Bad input (scene data, stored values, arguments) is never an assertion: it gets an error line
// and the game goes on.

#if !defined(NDEBUG) || defined(NW_SANITIZE)
#define NW_CHECKS 1
#else
#define NW_CHECKS 0
#endif

namespace nw {

inline constexpr bool checks_on = NW_CHECKS != 0;

// Prints "Programmer error: <what> (<condition>) at <file>:<line>" and aborts.
[[noreturn]] void programmer_error(const char* what, const char* condition, const char* file, int line);

}  // namespace nw

#if NW_CHECKS
#define NW_ASSERT(condition, what) \
    ((condition) ? static_cast<void>(0) : ::nw::programmer_error(what, #condition, __FILE__, __LINE__))
#else
#define NW_ASSERT(condition, what) static_cast<void>(0)
#endif
