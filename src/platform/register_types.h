#pragma once

namespace nw {

// Registers every engine component type, so scene data can name them. Idempotent.
void register_platform_types();

}  // namespace nw
