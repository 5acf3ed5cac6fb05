#pragma once

#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class CameraRig;

/// Pushes the camera in or pulls it back along its view direction, after the camera rig has placed it for the
/// frame: a short punch with a quick rise and a smooth fall, plus a steady hold that eases towards its target.
/// Amounts are fractions of the rig's distance; times are unscaled seconds. Lives on the rig's object.
class CameraPunch final : public Behaviour {
public:
    /// After the camera rig (order 0), before the occlusion fader.
    static constexpr int ExecutionOrder = 10;
    /// Seconds the shortest punch lasts.
    static constexpr float MinSeconds = 0.05f;
    /// How fast the hold follows its target, in fractions per second.
    static constexpr float HoldRate = 0.6f;

    /// Target of the steady offset (the kill cam's push-in); 0 for none.
    float Hold = 0.0f;

    /// The rig object's punch, added when missing; none without a rig.
    static CameraPunch* Ensure(CameraRig* rig);

    /// Starts a punch, unless it is weaker than 80 % of the one running now.
    void Punch(float fraction, float seconds);
    /// The running punch's offset now; 0 when none runs.
    [[nodiscard]] float Current() const;
    /// The shape of a punch over its length k in 0..1: a linear rise over the first 15 %, then a smoothstep fall.
    [[nodiscard]] static float Envelope(float k);
    /// Ends the punch and drops the hold at once.
    void Clear();

    /// The steady offset in use now.
    [[nodiscard]] float HoldNow() const { return _hold; }
    /// Seconds since the running punch began, and its length (0 before the first punch).
    [[nodiscard]] float Elapsed() const { return _time; }
    [[nodiscard]] float Duration() const { return _duration; }
    [[nodiscard]] CameraRig* Rig() const;

protected:
    void LateUpdate() override;

private:
    Ref<Behaviour> _rig;
    float _amount = 0.0f;
    float _time = 0.0f;
    float _duration = 0.0f;
    float _hold = 0.0f;
};

}  // namespace tarvik
