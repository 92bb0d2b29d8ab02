// Fuzzes the scene loader: the input is a scene file, built into a fresh scene with the shipped
// prefabs at hand, so prefab instances, overrides, references and bindings are all reached.

#include "fuzz_support.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nw::fuzz::set_up_once();
    nw::CaptureSink capture;
    // One engine for every input (a fresh scene each time is enough, and far quicker), never torn
    // down: the process ends with the fuzzer.
    static nw::Engine& engine = *new nw::Engine;
    nw::load_scene_json(engine.reset_scene("Fuzz"), nw::fuzz::text_of(data, size), "fuzz.json",
                        NW_CONTENT_DIR "/prefabs");
    return 0;
}
