#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/scene/behaviour.h"
#include "host/scene/ref.h"
#include "host/scene/transform.h"

namespace tarvik {

/// A named object in the scene with a transform, children and behaviours. Made by `Scene::Create`
/// and owned by the scene; hold it through `Ref<SceneObject>` across frames.
class SceneObject final : public SceneEntity {
public:
    ~SceneObject() override;

    [[nodiscard]] const std::string& Name() const { return _name; }

    [[nodiscard]] tarvik::Transform& Transform() { return _transform; }
    [[nodiscard]] const tarvik::Transform& Transform() const { return _transform; }

    /// Own flag, and whether this object and every parent are active.
    [[nodiscard]] bool ActiveSelf() const { return _activeSelf; }
    [[nodiscard]] bool ActiveInScene() const { return _activeInScene; }
    /// Deactivating disables (OnDisable) every enabled behaviour here and below, and stops their routines.
    void SetActive(bool active);

    [[nodiscard]] SceneObject* Parent() const { return _parent; }
    /// Moves the object under a parent (none: to the root). The local values stay unless
    /// `keepWorld`, which keeps the world position, rotation and scale instead.
    void SetParent(SceneObject* parent, bool keepWorld = false);
    [[nodiscard]] std::span<SceneObject* const> Children() const { return _children; }

    /// Child by name, or by a path of names through descendants ("Rig/Camera"); none when absent.
    [[nodiscard]] SceneObject* Find(std::string_view nameOrPath) const;

    /// Adds a behaviour and wakes it at once, inside this call: Awake, then OnEnable when the object
    /// is active. Start follows before its first update. A behaviour type may declare
    /// `static constexpr int ExecutionOrder = N;` (lower updates first; 0 by default).
    template <class T, class... Args>
    T& Add(Args&&... args) {
        static_assert(std::is_base_of_v<Behaviour, T>, "Add takes a behaviour type");
        auto behaviour = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *behaviour;
        Attach(std::move(behaviour), OrderOf<T>());
        return added;
    }

    /// First behaviour of type T on this object; none when absent.
    template <class T>
    [[nodiscard]] T* Get() const {
        for (const auto& behaviour : _behaviours) {
            if (auto* found = dynamic_cast<T*>(behaviour.get()); found != nullptr && !behaviour->Destroyed()) {
                return found;
            }
        }
        return nullptr;
    }
    /// First T here or in a parent, nearest first.
    template <class T>
    [[nodiscard]] T* GetInParents(bool includeInactive = false) const {
        for (const SceneObject* object = this; object != nullptr; object = object->_parent) {
            if (includeInactive || object->_activeInScene) {
                if (T* found = object->Get<T>()) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    /// First T here or in a descendant, depth first in child order.
    template <class T>
    [[nodiscard]] T* GetInDescendants(bool includeInactive = false) const {
        if (!includeInactive && !_activeInScene) {
            return nullptr;
        }
        if (T* found = Get<T>()) {
            return found;
        }
        for (const SceneObject* child : _children) {
            if (T* found = child->GetInDescendants<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    /// Every T here and below, depth first, appended to `out`.
    template <class T>
    void CollectInDescendants(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInScene) {
            return;
        }
        for (const auto& behaviour : _behaviours) {
            if (auto* found = dynamic_cast<T*>(behaviour.get()); found != nullptr && !behaviour->Destroyed()) {
                out.push_back(found);
            }
        }
        for (const SceneObject* child : _children) {
            child->CollectInDescendants<T>(out, includeInactive);
        }
    }
    [[nodiscard]] std::span<const std::unique_ptr<Behaviour>> Behaviours() const { return _behaviours; }

    /// Destroys the object, its children and their behaviours at the end of the frame. Every
    /// behaviour gets OnDisable (when enabled and active) and OnDestroy, inactive ones too.
    void Destroy();
    /// Destroy has been called; the object still reads as present until the end of the frame.
    [[nodiscard]] bool Destroyed() const { return _destroyed; }

private:
    friend struct SceneRegistry;
    friend class Behaviour;
    friend class Transform;
    explicit SceneObject(std::string name);

    template <class T>
    static constexpr int OrderOf() {
        if constexpr (requires { T::ExecutionOrder; }) {
            return T::ExecutionOrder;
        } else {
            return 0;
        }
    }
    void Attach(std::unique_ptr<Behaviour> behaviour, int executionOrder);
    void RefreshActive(bool parentActive);

    std::string _name;
    tarvik::Transform _transform{*this};
    SceneObject* _parent = nullptr;
    std::vector<SceneObject*> _children;
    std::vector<std::unique_ptr<Behaviour>> _behaviours;
    bool _activeSelf = true;
    bool _activeInScene = true;
    bool _destroyed = false;
};

}  // namespace tarvik
