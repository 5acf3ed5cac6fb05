/*
 * Keeps the object tree consistent: parent links, child lists, and the active state that flows
 * from parents down to behaviours. Entities register themselves for weak handles on construction
 * and unregister on destruction. Destroying an object here only marks its subtree and queues the
 * top; the registry frees it later.
 */
#include "host/scene/scene_object.h"

#include <stdexcept>

#include "host/async/routine.h"
#include "host/scene/scene_registry.h"

namespace tarvik {

SceneEntity::SceneEntity() {
    SceneRegistry::Get().Register(*this);
}
SceneEntity::~SceneEntity() {
    SceneRegistry::Get().Unregister(*this);
}

SceneEntity* SceneDetail::Resolve(std::uint32_t slot, std::uint32_t generation) {
    const auto& slots = SceneRegistry::Get().Slots;
    // Slot 0 is the unset handle. A handle {5, 2} stops matching once its entity is unregistered,
    // because slot 5 then moves to generation 3, even if a new entity takes the slot.
    if (slot == 0 || slot >= slots.size() || slots[slot].Generation != generation) {
        return nullptr;
    }
    return slots[slot].Entity;
}

SceneObject::SceneObject(std::string name) : _name(std::move(name)) {}
SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    RefreshActive(_parent == nullptr || _parent->_activeInScene);
}

void SceneObject::RefreshActive(bool parentActive) {
    bool now = parentActive && _activeSelf;
    // An unchanged result ends the walk, since nothing below can change either. Activating a child
    // of an inactive parent therefore only stores its own flag.
    if (now == _activeInScene) {
        return;
    }
    _activeInScene = now;
    // Index loops: a callback may add behaviours or children.
    for (std::size_t i = 0; i < _behaviours.size(); ++i) {
        Behaviour& behaviour = *_behaviours[i];
        behaviour.RefreshOn();
        if (!now) {
            // Done for disabled behaviours too, because their routines keep running until the
            // object is deactivated.
            RoutineDetail::StopOwnedBy(&behaviour);
        }
    }
    for (std::size_t i = 0; i < _children.size(); ++i) {
        // Passes the field rather than `now`: a callback above may have switched this object
        // again, and the children must follow its current state.
        _children[i]->RefreshActive(_activeInScene);
    }
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == _parent) {
        return;
    }
    for (const SceneObject* up = parent; up != nullptr; up = up->_parent) {
        if (up == this) {
            throw std::invalid_argument("an object cannot be put under itself or its own descendant");
        }
    }
    // World values have to be read before the move; afterwards they would be worked out from the
    // new parent.
    glm::vec3 position = _transform.Position();
    glm::quat rotation = _transform.Rotation();
    glm::vec3 scale = _transform.LossyScale();

    auto& from = _parent != nullptr ? _parent->_children : SceneRegistry::Get().Roots;
    std::erase(from, this);
    _parent = parent;
    (parent != nullptr ? parent->_children : SceneRegistry::Get().Roots).push_back(this);
    _transform.MarkDirty();
    if (keepWorld) {
        _transform.SetPositionAndRotation(position, rotation);
        glm::vec3 parentScale = parent != nullptr ? parent->_transform.LossyScale() : glm::vec3(1.0f);
        glm::vec3 local(1.0f);
        for (int axis = 0; axis < 3; ++axis) {
            // A world scale of 6 under a parent scale of 2 gives a local scale of 3. A zero parent
            // scale cannot be divided by, so the world value is used as it is.
            local[axis] = parentScale[axis] != 0.0f ? scale[axis] / parentScale[axis] : scale[axis];
        }
        _transform.SetLocalScale(local);
    }
    // Comes last because it may run callbacks, which then see the finished tree.
    RefreshActive(parent == nullptr || parent->_activeInScene);
}

SceneObject* SceneObject::Find(std::string_view nameOrPath) const {
    const SceneObject* at = this;
    // For "Rig/Camera" the first pass steps to child "Rig" and leaves "Camera" for the second.
    // Only the first child of a matching name is followed, without backtracking.
    while (!nameOrPath.empty()) {
        std::size_t slash = nameOrPath.find('/');
        std::string_view name = nameOrPath.substr(0, slash);
        nameOrPath = slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
        const SceneObject* next = nullptr;
        for (const SceneObject* child : at->_children) {
            if (child->_name == name) {
                next = child;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        at = next;
    }
    // An empty path never leaves this object and counts as not found.
    return at == this ? nullptr : const_cast<SceneObject*>(at);
}

void SceneObject::Attach(std::unique_ptr<Behaviour> behaviour, int executionOrder) {
    Behaviour& attached = *behaviour;
    attached._object = this;
    attached._executionOrder = executionOrder;
    // The object must own the behaviour and be set on it before the registry runs Awake, which may
    // already use Object() or look behaviours up.
    _behaviours.push_back(std::move(behaviour));
    SceneRegistry::Get().Attach(attached);
}

void SceneObject::Destroy() {
    // An object marked through its parent is not queued again. A child destroyed before its parent
    // is queued as well, and RemoveDestroyed drops that entry.
    if (_destroyed) {
        return;
    }
    SceneRegistry::Get().DestroyedObjects.push_back(this);
    // The whole subtree goes; marking it now stops its updates for the rest of the frame.
    std::vector<SceneObject*> stack{this};
    while (!stack.empty()) {
        SceneObject* object = stack.back();
        stack.pop_back();
        object->_destroyed = true;
        for (SceneObject* child : object->_children) {
            stack.push_back(child);
        }
    }
}

}  // namespace tarvik
