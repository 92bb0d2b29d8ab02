// Fuzzes prefab files: the input is a prefab that a small fixed scene instances twice, once with
// overrides, as a background load would hand it over already read.

#include "fuzz_support.h"
#include "platform/core/json_read.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene_loader.h"
#include "platform/scenes/scene_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nw::fuzz::set_up_once();
    nw::CaptureSink capture;
    nw::SceneSource source;
    source.file_name = "fuzz.json";
    source.scene.readable = true;
    source.scene.doc = nlohmann::json::parse(R"({"objects": [
        {"id": "a", "prefab": "fuzzed"},
        {"id": "b", "prefab": "fuzzed", "position": [1, 2, 3], "overrides": {"": {"name": "B"}}}]})");
    nw::SourceFile& prefab = source.prefabs["fuzzed"];
    prefab.readable = true;
    if (!nw::parse_json_limited(nw::fuzz::text_of(data, size), prefab.doc, prefab.parse_problem)) prefab.doc = nullptr;
    // One engine for every input (a fresh scene each time is enough, and far quicker), never torn
    // down: the process ends with the fuzzer.
    static nw::Engine& engine = *new nw::Engine;
    nw::load_scene_source(engine.reset_scene("Fuzz"), source, NW_CONTENT_DIR "/prefabs");
    return 0;
}
