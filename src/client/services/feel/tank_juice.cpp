/*
 * Turns short impulses into a decaying pose for a tank model. Recoil, Flinch and Squash add speed
 * to three damped springs; Step, run from LateUpdate, integrates them and writes rotation, scale
 * and barrel offset to the child objects Init found. The _dirty flag gates that work: impulses,
 * tumble and teeter changes set it, and Rest clears it once the motion has died down, unless the
 * tank teeters. The turret spin runs outside the gate on its own counter. Until Init finds a
 * "Body" no step runs, so earlier impulses wait in the springs.
 */
#include "client/services/feel/tank_juice.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "client/world/scene/tarvik_materials.h"
#include "client/world/terrain/mesh_factory.h"
#include "client/world/terrain/tank_view.h"
#include "host/app/time.h"
#include "host/math/math.h"
#include "host/math/random.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/color.h"
#include "host/scene/scene.h"
#include "host/scene/transform.h"

namespace tarvik {

namespace {

constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 Forward{0.0f, 0.0f, 1.0f};

// Kicks: velocity added per unit of strength.
constexpr float RecoilKick = -9.0f;
constexpr float FlinchKick = 14.0f;
constexpr float SquashKick = 8.0f;

// The pose in degrees (and units) per unit of spring displacement.
constexpr float PitchPerRecoil = 6.0f;
constexpr float RollPerFlinch = 4.0f;
constexpr float TeeterDegrees = 3.5f;
constexpr float TeeterRate = 5.5f;
// Degrees per second: one and a half pitch turns each second, with a slower roll on top.
constexpr float TumblePitchRate = 540.0f;
constexpr float TumbleRollRate = 220.0f;
constexpr float BarrelPerRecoil = 0.22f;
constexpr float BarrelTravel = 0.2f;
constexpr float SquashMin = -0.6f;
constexpr float SquashMax = 1.0f;
constexpr float SquashWiden = 0.15f;
constexpr float SquashFlatten = 0.25f;

constexpr glm::vec3 FlagMount{-0.2f, 0.27f, -0.3f};

}  // namespace

TankJuice* TankJuice::Ensure(TankView* view) {
    if (view == nullptr) {
        return nullptr;
    }
    // An existing component is reused, so asking again never resets springs in motion or adds a
    // second set that writes the same transforms.
    if (TankJuice* juice = view->Object().Get<TankJuice>()) {
        return juice;
    }
    return &view->Object().Add<TankJuice>();
}

bool TankJuice::Init() {
    if (_body) {
        return true;
    }
    SceneObject* body = Object().Find("Body");
    if (body == nullptr) {
        return false;
    }
    // Only the body is required. A missing hull, turret or barrel just leaves its share of the
    // pose unwritten.
    _body = body;
    _hull = body->Find("Hull");
    SceneObject* turret = body->Find("Turret");
    _turret = turret;
    _barrel = turret != nullptr ? turret->Find("BarrelPivot/Barrel") : nullptr;
    if (SceneObject* barrel = _barrel.Get()) {
        // Rest position and scale must be taken before the first Step, because later writes are
        // absolute values built on them; capturing them in mid-kick would make the offset
        // permanent.
        _barrelRest = barrel->Transform().LocalPosition();
    }
    _baseScale = body->Transform().LocalScale();
    return true;
}

tarvik::Transform* TankJuice::Body() const {
    SceneObject* body = _body.Get();
    return body != nullptr ? &body->Transform() : nullptr;
}

tarvik::Transform* TankJuice::Turret() const {
    SceneObject* turret = _turret.Get();
    return turret != nullptr ? &turret->Transform() : nullptr;
}

tarvik::Transform* TankJuice::Barrel() const {
    SceneObject* barrel = _barrel.Get();
    return barrel != nullptr ? &barrel->Transform() : nullptr;
}

SceneObject* TankJuice::Flag() const {
    return _flag.Get();
}

void TankJuice::Recoil(float strength) {
    Init();
    // The kick goes into the speed, not the displacement, so the hull does not jump and quick
    // shots add up. Negative means backwards along the barrel's Forward.
    _recoilV += RecoilKick * strength;
    _dirty = true;
}

void TankJuice::Flinch(float strength) {
    Init();
    float sign = Random::Value() < 0.5f ? -1.0f : 1.0f;
    _flinchV += FlinchKick * strength * sign;
    _dirty = true;
}

void TankJuice::Squash(float strength) {
    Init();
    // The clamp limits one landing to 8 units of speed; Recoil and Flinch take their strength as
    // given.
    _squashV += SquashKick * std::clamp(strength, 0.0f, 1.0f);
    _dirty = true;
}

void TankJuice::StartTumble() {
    // The value is both switch and clock: Step treats anything above 0 as tumbling and adds time
    // to it. The springs settling does not end a tumble; ResetPose does.
    _tumble = 0.0001f;
    _dirty = true;
}

void TankJuice::SetTeeter(bool on) {
    _teeter = on;
    // Set when switching off too, so that Step runs again, removes the last wobble angle and
    // settles.
    _dirty = true;
}

void TankJuice::SpinTurret() {
    _spinLeft = 360.0f;
}

void TankJuice::SetFlag(bool on) {
    if (!Init()) {
        return;
    }
    if (on && !_flag) {
        BuildFlag();
    }
    if (SceneObject* flag = _flag.Get(); flag != nullptr && flag->ActiveSelf() != on) {
        flag->SetActive(on);
    }
}

void TankJuice::ResetPose() {
    Init();
    // Cleared here and not in Rest, because Step calls Rest when the springs settle, which may
    // happen in the middle of a victory spin.
    _spinLeft = 0.0f;
    Rest();
}

void TankJuice::Rest() {
    _recoil = 0.0f;
    _recoilV = 0.0f;
    _flinch = 0.0f;
    _flinchV = 0.0f;
    _squash = 0.0f;
    _squashV = 0.0f;
    _tumble = 0.0f;
    if (tarvik::Transform* body = Body()) {
        body->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        body->SetLocalScale(_baseScale);
        body->SetLocalPosition(glm::vec3(0.0f));
    }
    if (tarvik::Transform* barrel = Barrel()) {
        barrel->SetLocalPosition(_barrelRest);
    }
    // A teetering tank stays dirty, since its wobble needs a new pose each frame.
    _dirty = _teeter;
}

const std::shared_ptr<Mesh>& TankJuice::FlagMesh() {
    // Shared by every tank and kept for the run: never freed from a static destructor.
    static const auto* mesh = new std::shared_ptr<Mesh>([] {
        MeshFactory f;
        f.Box({0.0f, 0.32f, 0.0f}, {0.025f, 0.64f, 0.025f}, Color32{90, 80, 70, 255});
        f.Box({0.11f, 0.54f, 0.0f}, {0.2f, 0.13f, 0.01f}, Color32{245, 245, 240, 255});
        return f.Build("WhiteFlag");
    }());
    return *mesh;
}

SceneObject* TankJuice::BuildFlag() {
    SceneObject* body = _body.Get();
    // Called before Init has found a body, the flag hangs on the component's own object instead.
    SceneObject& parent = body != nullptr ? *body : Object();
    SceneObject& flag = Scene::Create("WhiteFlag", &parent);
    flag.Transform().SetLocalPosition(FlagMount);
    auto& renderer = flag.Add<MeshRenderer>();
    renderer.Mesh = FlagMesh();
    const MeshRenderer* hull = nullptr;
    if (body != nullptr) {
        if (SceneObject* hullObject = body->Find("Hull")) {
            hull = hullObject->Get<MeshRenderer>();
        }
    }
    if (hull != nullptr && hull->Material() != nullptr) {
        renderer.SetMaterial(hull->Material());
    } else {
        renderer.SetMaterial(TarvikMaterials::Lit());
    }
    _flag = &flag;
    return &flag;
}

void TankJuice::Spring(float& x, float& v, float dt) {
    // Speed is updated first and the new speed moves the displacement, which holds up better at
    // long steps than using the old one. From x = 0, v = -9 and dt = 0.01: v becomes -7.56 and x
    // becomes -0.0756. Damping is below the critical value of about 29.7, so the spring overshoots
    // and swings back.
    v += (-Stiffness * x - Damping * v) * dt;
    x += v * dt;
}

void TankJuice::LateUpdate() {
    if (!Init()) {
        return;
    }
    // The cap keeps the springs stable: they still decay at 0.05 s, but repeated steps of 0.1 s
    // would make them grow. After a long frame the spin and tumble lag behind real time as well.
    Step(std::min(Time::Delta(), MaxStep));
}

void TankJuice::Step(float dt) {
    // The victory spin runs on its own: settling springs must not cut it short.
    if (tarvik::Transform* turret = Turret(); turret != nullptr && _spinLeft > 0.0f) {
        // The last step is cut to what is left, so the turns add up to 360 degrees and the turret
        // ends where it began, after about 0.86 s.
        float step = std::min(_spinLeft, SpinRate * dt);
        _spinLeft -= step;
        turret->SetLocalRotation(Math::AngleAxis(step, Up) * turret->LocalRotation());
    }
    if (!_dirty) {
        return;
    }
    Spring(_recoil, _recoilV, dt);
    Spring(_flinch, _flinchV, dt);
    Spring(_squash, _squashV, dt);

    float pitch = PitchPerRecoil * _recoil;
    if (_teeter) {
        // Swings 3.5 degrees either way, about 1.1 s per cycle, added to any recoil pitch.
        pitch += TeeterDegrees * std::sin(TeeterRate * static_cast<float>(Time::Now()));
    }
    float roll = RollPerFlinch * _flinch;
    if (_tumble > 0.0f) {
        _tumble += dt;
        pitch += TumblePitchRate * _tumble;
        roll += TumbleRollRate * _tumble;
    }
    tarvik::Transform* body = Body();
    if (body != nullptr) {
        // The tank view turns the hull, not the body, to the tank's heading: pitch and roll are turned with it, so
        // that the hull rocks back along its own length and rolls about it whichever way it faces.
        glm::quat pose = Math::Euler({pitch, 0.0f, roll});
        if (SceneObject* hull = _hull.Get()) {
            const glm::quat heading = hull->Transform().LocalRotation();
            pose = heading * pose * glm::inverse(heading);
        }
        body->SetLocalRotation(pose);
    }
    if (tarvik::Transform* barrel = Barrel()) {
        // The barrel only slides back: forward overshoot is cut at 0, and the 0.2 limit is reached
        // at a recoil of about -0.91.
        barrel->SetLocalPosition(_barrelRest + Forward * std::clamp(BarrelPerRecoil * _recoil, -BarrelTravel, 0.0f));
    }
    if (body != nullptr) {
        // At q = 1 the body is 0.75 as high and 1.15 as wide; on the rebound, at q = -0.6, it is
        // 1.15 high and 0.91 wide.
        float q = std::clamp(_squash, SquashMin, SquashMax);
        body->SetLocalScale(_baseScale *
                            glm::vec3(1.0f + SquashWiden * q, 1.0f - SquashFlatten * q, 1.0f + SquashWiden * q));
    }
    // Speeds count too, because a spring crossing its rest point has no displacement while still
    // moving fast.
    float motion = std::fabs(_recoil) + std::fabs(_recoilV) + std::fabs(_flinch) + std::fabs(_flinchV) +
                   std::fabs(_squash) + std::fabs(_squashV);
    if (motion < SettleThreshold && !_teeter && _tumble <= 0.0f) {
        Rest();
    }
}

}  // namespace tarvik
