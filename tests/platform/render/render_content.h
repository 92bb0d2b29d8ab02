#pragma once
// A throw-away content folder for render tests: a build list, scene files and material files
// written from the test, and an engine over it with the render service (added only when the
// engine does not install one itself).

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_world.h"
#include "support/temp_dir.h"

namespace nw::test {

inline RenderWorld& ensure_render_world(Engine& engine) {
    type_of<Light>();
    type_of<Material>();
    type_of<MeshRenderer>();
    type_of<SceneRenderSettings>();
    if (!engine.service<RenderWorld>()) engine.add_service(std::make_unique<RenderWorld>(engine));
    return *engine.service<RenderWorld>();
}

class RenderContent {
public:
    RenderContent() { std::filesystem::create_directories(temp_.path() / "assets" / "materials"); }

    void scenes(const std::vector<std::string>& names) {
        std::string list;
        for (const std::string& n : names) list += (list.empty() ? "\"" : ", \"") + n + "\"";
        write("build.json", "{ \"scenes\": [" + list + "] }");
    }
    void scene(const std::string& name, const std::string& objects) {
        write("scenes/" + name + ".json", "{ \"scene\": \"" + name + "\", \"objects\": " + objects + " }");
    }
    void material(const std::string& name, const std::string& fields) {
        write("assets/materials/" + name + ".json", fields);
    }
    EngineConfig config() const {
        EngineConfig c;
        c.content_dir = temp_.path();
        return c;
    }

private:
    void write(const std::string& relative, const std::string& text) {
        std::filesystem::path file = temp_.path() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    TempDir temp_;
};

}  // namespace nw::test
