#pragma once

#include <span>
#include <string>
#include <vector>

#include "host/scene/behaviour.h"
#include "host/scene/ref.h"
#include "host/scene/scene_object.h"

namespace tarvik {

/// The one scene: every scene object and the behaviours on them. Main thread only.
namespace Scene {

/// A new active object at the origin, under `parent` or at the root.
SceneObject& Create(std::string name, SceneObject* parent = nullptr);

/// Root objects in order of creation (destroyed ones until the end of the frame).
[[nodiscard]] std::span<SceneObject* const> Roots();

/// First root object of that name, or the object at that path from the roots ("World/Tanks").
[[nodiscard]] SceneObject* Find(std::string_view nameOrPath);

/// First behaviour of type T in the scene, roots in order of creation, depth first.
template <class T>
[[nodiscard]] T* FindFirst(bool includeInactive = false) {
    for (SceneObject* root : Roots()) {
        if (T* found = root->GetInDescendants<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}
/// Every behaviour of type T in the scene, appended to `out`.
template <class T>
void FindAll(std::vector<T*>& out, bool includeInactive = false) {
    for (SceneObject* root : Roots()) {
        root->CollectInDescendants<T>(out, includeInactive);
    }
}

/// Objects alive, destroyed ones not yet removed included.
[[nodiscard]] int ObjectCount();

/// Destroys everything now (OnDisable and OnDestroy run); for tests and shut-down.
void Clear();

// --- Frame stages, called by the frame loop ---
void RunStarts();
void RunUpdates();
void RunLateUpdates();
/// Removes what was destroyed during the frame; handles to it read as absent afterwards.
void RemoveDestroyed();

}  // namespace Scene
}  // namespace tarvik
