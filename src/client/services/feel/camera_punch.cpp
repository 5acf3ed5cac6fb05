/*
 * Adds a short punch and a steady hold to the camera's position. Punch and Hold set the targets;
 * LateUpdate advances both, sums them and shifts the camera along its forward axis. The shift is
 * never undone here, so it relies on the rig placing the camera afresh before each LateUpdate.
 */
#include "client/services/feel/camera_punch.h"

#include <cmath>

#include "client/world/camera/camera_rig.h"
#include "host/app/time.h"
#include "host/math/math.h"
#include "host/render/cameras/camera.h"
#include "host/scene/scene_object.h"
#include "host/scene/transform.h"

namespace tarvik {

namespace {

/// Share of a punch spent rising to its peak.
constexpr float RiseShare = 0.15f;
/// A punch weaker than this share of the running one leaves it be.
constexpr float KeepShare = 0.8f;
/// Offsets below this leave the camera alone.
constexpr float Negligible = 0.0001f;

}  // namespace

CameraPunch* CameraPunch::Ensure(CameraRig* rig) {
    if (rig == nullptr) {
        return nullptr;
    }
    CameraPunch* punch = rig->Object().Get<CameraPunch>();
    if (punch == nullptr) {
        punch = &rig->Object().Add<CameraPunch>();
    }
    // Set on every call, so a punch that already existed also points at this rig.
    punch->_rig = rig;
    return punch;
}

CameraRig* CameraPunch::Rig() const {
    return static_cast<CameraRig*>(_rig.Get());
}

void CameraPunch::Punch(float fraction, float seconds) {
    // Strength is compared with the offset now, not the peak. Against a 0.10 punch at its peak,
    // 0.07 is below 0.08 and ignored; once that punch has faded to 0.05, the bar is 0.04 and 0.07
    // takes over.
    if (std::fabs(fraction) < KeepShare * std::fabs(Current())) {
        return;
    }
    _amount = fraction;
    _time = 0.0f;
    // The floor keeps the length above zero, which Current reads as no punch.
    _duration = std::max(seconds, MinSeconds);
}

float CameraPunch::Current() const {
    if (_duration <= 0.0f || _time >= _duration) {
        return 0.0f;
    }
    return _amount * Envelope(_time / _duration);
}

float CameraPunch::Envelope(float k) {
    if (k < RiseShare) {
        return k / RiseShare;
    }
    // Both pieces meet at 1 where k is 0.15. At k = 0.575, u is 0.5 and the result 0.5.
    float u = (k - RiseShare) / (1.0f - RiseShare);
    return 1.0f - u * u * (3.0f - 2.0f * u);
}

void CameraPunch::Clear() {
    Hold = 0.0f;
    _duration = 0.0f;
    _hold = 0.0f;
}

void CameraPunch::LateUpdate() {
    CameraRig* rig = Rig();
    if (rig == nullptr) {
        return;
    }
    float dt = Time::UnscaledDelta();
    if (_duration > 0.0f && _time < _duration) {
        _time += dt;
    }
    // Punch and hold advance before the exits below, so they keep time even when no camera is
    // moved.
    _hold = Math::MoveTowards(_hold, Hold, HoldRate * dt);
    float offset = Current() + _hold;
    if (std::fabs(offset) < Negligible) {
        return;
    }
    tarvik::Camera* camera = rig->Camera();
    if (camera == nullptr) {
        return;
    }
    tarvik::Transform& t = camera->Transform();
    // An offset of 0.05 at a rig distance of 20 moves the camera 1 unit forward; a negative one
    // moves it back.
    t.SetPosition(t.Position() + t.Forward() * (offset * rig->Distance()));
}

}  // namespace tarvik
