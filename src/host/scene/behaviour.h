#pragma once

#include "host/scene/ref.h"

namespace tarvik {

class SceneObject;
class Transform;
class Routine;
class RoutineHandle;

/// Game logic attached to a scene object. Override the callbacks you need; all run on the main thread.
/// An exception that escapes a callback is logged as "TypeName: message" and the frame goes on.
///
/// Lifetime: `Awake` runs inside `SceneObject::Add`; `OnEnable` follows whenever the behaviour becomes
/// enabled on an active object (also at once after Awake); `Start` runs once, before the first
/// `Update`; `OnDisable` when it is disabled, its object or a parent is deactivated, or before
/// destruction; `OnDestroy` once, at the end of the frame of `Destroy`, also when it was never enabled.
class Behaviour : public SceneEntity {
public:
    Behaviour() = default;
    ~Behaviour() override;

    [[nodiscard]] SceneObject& Object() const { return *_object; }
    [[nodiscard]] tarvik::Transform& Transform() const;

    [[nodiscard]] bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled, and its object active in the scene: only then it updates.
    [[nodiscard]] bool ActiveAndEnabled() const;

    /// Destroys this behaviour alone at the end of the frame.
    void Destroy();
    /// Destroy was called on it or its object; it still reads as present until the end of the frame.
    [[nodiscard]] bool Destroyed() const;

    /// Starts a routine owned by this behaviour; it runs at once up to its first wait. Routines stop
    /// when the behaviour is destroyed or its object deactivated (not when it is merely disabled).
    /// On an inactive object nothing starts and a warning is logged.
    RoutineHandle StartRoutine(Routine routine);
    /// Stops one of its routines (also from inside itself); the routine's clean-up runs.
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();

    [[nodiscard]] int ExecutionOrder() const { return _executionOrder; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend struct SceneRegistry;
    // Calls OnEnable or OnDisable when ActiveAndEnabled no longer matches what they last said.
    void RefreshOn();
    SceneObject* _object = nullptr;
    int _executionOrder = 0;
    bool _enabled = true;
    bool _isOn = false;  // OnEnable ran and OnDisable has not yet
    bool _started = false;
    bool _destroyed = false;
};

}  // namespace tarvik
