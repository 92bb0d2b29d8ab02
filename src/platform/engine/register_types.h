#pragma once

namespace nw {

// Registers every engine component type, so scene data can name them. Idempotent.
void register_platform_types();

class Engine;
// Adds the engine's platform services (physics, navigation, animation, ...) to a new engine,
// in their frame order. The engine calls it from its constructor.
void install_platform_services(Engine& engine);

}  // namespace nw
