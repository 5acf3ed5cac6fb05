/*
 * Turns a behaviour's own flag, its object's active state and destruction into paired OnEnable and
 * OnDisable calls, with `_isOn` remembering which came last. Destroy only marks and lists the
 * behaviour; the registry runs the final callbacks and frees it at the end of the frame. Routines
 * are handed to RoutineDetail with this behaviour as their owner.
 */
#include "host/scene/behaviour.h"

#include "host/app/log.h"
#include "host/async/routine.h"
#include "host/scene/scene_object.h"
#include "host/scene/scene_registry.h"

namespace tarvik {

Behaviour::~Behaviour() = default;

tarvik::Transform& Behaviour::Transform() const {
    return _object->Transform();
}

bool Behaviour::ActiveAndEnabled() const {
    // `_object` is null until the behaviour is attached, so SetEnabled in a constructor changes
    // the flag without any callback.
    return _enabled && _object != nullptr && _object->ActiveInScene();
}

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    RefreshOn();
}

void Behaviour::RefreshOn() {
    bool on = ActiveAndEnabled() && !Destroyed();
    if (on == _isOn) {
        return;
    }
    // Set before the callback so that a nested call compares against the new state:
    // SetEnabled(false) inside OnEnable runs OnDisable once and leaves the behaviour off.
    _isOn = on;
    try {
        if (on) {
            OnEnable();
        } else {
            OnDisable();
        }
    } catch (...) {
        Log::CurrentException();
    }
}

void Behaviour::Destroy() {
    if (_destroyed) {
        return;
    }
    _destroyed = true;
    // On an object that is being destroyed it goes with the object, perhaps in this very round of
    // destruction callbacks; listed on its own it would be looked at after being freed.
    if (_object != nullptr && _object->Destroyed()) {
        return;
    }
    SceneRegistry::Get().DestroyedBehaviours.push_back(this);
}

bool Behaviour::Destroyed() const {
    return _destroyed || (_object != nullptr && _object->Destroyed());
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (_object == nullptr || !_object->ActiveInScene() || Destroyed()) {
        Log::Warning("a routine cannot start on an inactive or destroyed object \"" +
                     (_object != nullptr ? _object->Name() : std::string()) + "\"");
        return {};
    }
    return RoutineDetail::Start(this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& routine) {
    RoutineDetail::Stop(routine);
}

void Behaviour::StopAllRoutines() {
    RoutineDetail::StopOwnedBy(this);
}

}  // namespace tarvik
