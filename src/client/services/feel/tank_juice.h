#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "host/scene/behaviour.h"
#include "host/scene/ref.h"
#include "host/scene/scene_object.h"

namespace tarvik {

class Mesh;
class TankView;
class Transform;

/// A little life on a tank model on top of playback: the hull rocks back and the barrel slides back when it fires,
/// it rolls when hit or threatened, squashes when it lands, wobbles on a ledge, tumbles when it falls out of the
/// world, the turret spins a full turn when it wins, and a white flag shows while it is nearly dead. Moves only the
/// model's child transforms, never the tank view's own, so playback and the pose never fight. On the tank view's
/// object; its step runs late in the frame, after playback has placed the tank.
class TankJuice final : public Behaviour {
public:
    /// After the camera punch: the tank's place is final by then.
    static constexpr int ExecutionOrder = 20;
    static constexpr float Stiffness = 220.0f;
    static constexpr float Damping = 16.0f;
    /// Longest frame step the springs take, in seconds.
    static constexpr float MaxStep = 0.05f;
    /// Degrees a second of the victory spin.
    static constexpr float SpinRate = 420.0f;
    /// Sum of every spring's displacement and speed below which the pose is at rest.
    static constexpr float SettleThreshold = 0.002f;

    /// The view object's springs, added when missing; none without a view.
    static TankJuice* Ensure(TankView* view);

    /// Finds the model's parts once; false (and tried again later) while it has no "Body".
    bool Init();
    /// Hull and barrel kick back.
    void Recoil(float strength);
    /// The hull rolls to a side of random sign.
    void Flinch(float strength);
    /// The hull flattens, strength 0..1.
    void Squash(float strength);
    void StartTumble();
    void SetTeeter(bool on);
    /// One full turn of the turret from now (again from the start when called during a turn).
    void SpinTurret();
    /// Shows or hides the white flag; built on first need and only ever hidden after.
    void SetFlag(bool on);
    /// Back to rest at once; a teetering tank keeps wobbling.
    void ResetPose();
    /// Makes the white flag under the body and returns it.
    SceneObject* BuildFlag();

    /// Read by tests and the scenario runner.
    [[nodiscard]] bool Active() const { return _dirty; }
    [[nodiscard]] bool Teetering() const { return _teeter; }
    [[nodiscard]] float SpinLeft() const { return _spinLeft; }
    [[nodiscard]] float RecoilSpeed() const { return _recoilV; }
    /// The flag, once built; none before.
    [[nodiscard]] SceneObject* Flag() const;

    /// One step of the damped spring law shared by all three springs.
    static void Spring(float& x, float& v, float dt);

protected:
    void LateUpdate() override;

private:
    void Step(float dt);
    [[nodiscard]] tarvik::Transform* Body() const;
    [[nodiscard]] tarvik::Transform* Turret() const;
    [[nodiscard]] tarvik::Transform* Barrel() const;
    void Rest();
    static const std::shared_ptr<Mesh>& FlagMesh();

    Ref<SceneObject> _body;
    /// The body's child "Hull", which carries the tank's heading; the pose rocks about the hull's own axes.
    Ref<SceneObject> _hull;
    Ref<SceneObject> _turret;
    Ref<SceneObject> _barrel;
    glm::vec3 _barrelRest{0.0f};
    glm::vec3 _baseScale{1.0f};
    Ref<SceneObject> _flag;
    float _recoil = 0.0f;
    float _recoilV = 0.0f;
    float _flinch = 0.0f;
    float _flinchV = 0.0f;
    float _squash = 0.0f;
    float _squashV = 0.0f;
    float _tumble = 0.0f;
    bool _teeter = false;
    float _spinLeft = 0.0f;
    bool _dirty = false;
};

}  // namespace tarvik
