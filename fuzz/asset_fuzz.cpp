// Fuzzes the asset loader: the input is an animation-clip file, read from a folder of its own
// by a fresh asset library each time (the library caches what it loaded).

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "platform/anim/animation_clip.h"
#include "platform/core/asset_library.h"

namespace {

const std::filesystem::path& assets_dir() {
    static const std::filesystem::path dir = [] {
        const auto path = std::filesystem::temp_directory_path() / ("nightward-asset-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path / "clips");
        return path;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nw::fuzz::set_up_once();
    nw::CaptureSink capture;
    std::ofstream(assets_dir() / "clips" / "fuzzed.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    nw::AssetLibrary library(assets_dir());
    std::string problem;
    library.try_get<nw::AnimationClip>("fuzzed", problem);
    return 0;
}
