#pragma once
// Copies of prefabs made while a scene runs (a player built from an avatar's template, say):
// the prefab's objects are built into the running scene exactly as a scene file's instance
// would be, in one batch, and their create and enable hooks run at once; on_start follows at
// the next frame.

#include <string_view>

namespace nw {

class Scene;
class SceneObject;

// The root of a new copy of content/prefabs/<name>.json in `scene`, or nullptr when the prefab
// cannot be used (the loader's error lines say why). A name is letters, digits, '_' and '-'.
SceneObject* instantiate_prefab(Scene& scene, std::string_view name);

}  // namespace nw
