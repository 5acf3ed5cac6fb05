/*
 * Forwards the scene's free functions to the single SceneRegistry, which holds all the state. A
 * behaviour added after RunStarts gets no update until the next RunStarts has merged and started
 * it.
 */
#include "host/scene/scene.h"

#include "host/scene/scene_registry.h"

namespace tarvik {

namespace Scene {

SceneObject& Create(std::string name, SceneObject* parent) {
    return SceneRegistry::Get().CreateObject(std::move(name), parent);
}

std::span<SceneObject* const> Roots() {
    return SceneRegistry::Get().Roots;
}

SceneObject* Find(std::string_view nameOrPath) {
    std::size_t slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    for (SceneObject* root : Roots()) {
        if (root->Name() == first) {
            // "World/Tanks" looks for "Tanks" under the first root called "World"; a second root
            // of that name is not tried.
            return slash == std::string_view::npos ? root : root->Find(nameOrPath.substr(slash + 1));
        }
    }
    return nullptr;
}

int ObjectCount() {
    return static_cast<int>(SceneRegistry::Get().Objects.size());
}

void Clear() {
    SceneRegistry::Get().Clear();
}

void RunStarts() {
    SceneRegistry::Get().RunStarts();
}
void RunUpdates() {
    SceneRegistry::Get().RunUpdates(false);
}
void RunLateUpdates() {
    SceneRegistry::Get().RunUpdates(true);
}
void RemoveDestroyed() {
    SceneRegistry::Get().RemoveDestroyed();
}

}  // namespace Scene
}  // namespace tarvik
