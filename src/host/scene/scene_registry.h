#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tarvik {

class SceneEntity;
class SceneObject;
class Behaviour;

/// The scene's bookkeeping behind Scene, SceneObject and Behaviour: handle slots, the objects,
/// the behaviours in update order and what waits for Start or destruction. Inside the scene only.
struct SceneRegistry {
    struct Slot {
        SceneEntity* Entity = nullptr;
        std::uint32_t Generation = 1;
    };

    std::vector<Slot> Slots = std::vector<Slot>(1);  // slot 0 stands for "none"
    std::vector<std::uint32_t> FreeSlots;
    std::uint64_t NextSerial = 0;

    std::vector<std::unique_ptr<SceneObject>> Objects;
    std::vector<SceneObject*> Roots;
    std::vector<Behaviour*> Updating;  // by execution order, then age; merged at the start stage
    std::vector<Behaviour*> Added;     // attached since the last merge
    std::vector<Behaviour*> Unstarted;
    std::vector<SceneObject*> DestroyedObjects;
    std::vector<Behaviour*> DestroyedBehaviours;

    SceneRegistry() = default;
    SceneRegistry(const SceneRegistry&) = delete;
    SceneRegistry& operator=(const SceneRegistry&) = delete;
    /// Objects still alive at process exit go first, while the lists their destructors may touch still exist.
    ~SceneRegistry();

    static SceneRegistry& Get();

    void Register(SceneEntity& entity);
    void Unregister(SceneEntity& entity);

    SceneObject& CreateObject(std::string name, SceneObject* parent);
    void Attach(Behaviour& behaviour);
    void MergeAdded();
    void RunStarts();
    void RunUpdates(bool late);
    void RemoveDestroyed();
    void Clear();
};

}  // namespace tarvik
