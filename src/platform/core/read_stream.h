#pragma once
// Reading the rest of a stream into memory in blocks. Reading through istreambuf_iterator does
// the same, but GCC 12 sees a null dereference inside libstdc++ there (-Wnull-dereference).

#include <array>
#include <cstddef>
#include <istream>

namespace nw {

// Appends what is left in `in` to `out` (a std::string or a vector of bytes). Afterwards
// in.bad() tells a read error from the end of the stream.
template <class Bytes>
void read_rest(std::istream& in, Bytes& out) {
    std::array<char, 64 * 1024> block;
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        const auto* first = reinterpret_cast<const typename Bytes::value_type*>(block.data());
        out.insert(out.end(), first, first + in.gcount());
    }
}

}  // namespace nw
