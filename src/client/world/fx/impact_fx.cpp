/*
 * Drives pooled cubes and fireballs from launch through per-frame stepping to hiding. Awake must
 * run first, since it fills the two lists that Debris and Flash index directly. A launch takes the
 * next slot, activates its object, overwrites its life and paints it; Update then steps the active
 * pieces and deactivates those whose life has run out. The object's active flag is therefore what
 * marks a piece as in flight.
 */
#include "client/world/fx/impact_fx.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "client/world/fx/fx_quality.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/terrain/mesh_factory.h"
#include "host/app/time.h"
#include "host/math/random.h"
#include "host/render/gpu/mesh.h"
#include "host/scene/scene.h"

namespace tarvik {

namespace {

constexpr Color32 FlashTop{255, 220, 120, 200};
constexpr Color32 FlashSide{255, 150, 60, 160};
constexpr float FlashRadius = 0.5f;
constexpr float FlashLife = 0.45f;
constexpr float FlashStartScale = 0.1f;
constexpr float FlashSquat = 0.6f;
constexpr float Gravity = 9.0f;
constexpr float Scatter = 0.25f;
constexpr float Lean = 0.6f;
constexpr float SpinRate = 540.0f;
// Debris keeps its size until the last 40 % of its life.
constexpr float ShrinkShare = 0.4f;

// A rotation drawn uniformly over all orientations.
glm::quat AnyRotation() {
    // The squares of a and b sum to 1, so the four components form a unit quaternion. The square
    // roots spread the draw evenly over all orientations, which three random Euler angles would
    // not do.
    float u1 = Random::Value();
    float u2 = Random::Value();
    float u3 = Random::Value();
    float a = std::sqrt(1.0f - u1);
    float b = std::sqrt(u1);
    float twoPi = 2.0f * glm::pi<float>();
    return glm::normalize(glm::quat(b * std::cos(twoPi * u3), a * std::sin(twoPi * u2), a * std::cos(twoPi * u2),
                                    b * std::sin(twoPi * u3)));
}

// Euler degrees in the scene's order, Ry * Rx * Rz.
glm::quat FromEuler(glm::vec3 degrees) {
    glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0.0f, 1.0f, 0.0f)) * glm::angleAxis(r.x, glm::vec3(1.0f, 0.0f, 0.0f)) *
           glm::angleAxis(r.z, glm::vec3(0.0f, 0.0f, 1.0f));
}

}  // namespace

void ImpactFx::Awake() {
    _block.Clear();
    _cube = MeshFactory::UnitBox(Color32{255, 255, 255, 255});
    MeshFactory factory;
    // The prism starts half its height below the origin, so a flash swells around its centre. At
    // scale c its corner radius is 0.5 * c.
    factory.HexPrism(glm::vec3(0.0f, -FlashRadius, 0.0f), FlashRadius, 2.0f * FlashRadius, FlashTop, FlashSide);
    _flashMesh = factory.Build("Flash");
    _debris.reserve(DebrisPoolSize);
    _flashes.reserve(FlashPoolSize);
    for (int i = 0; i < DebrisPoolSize; ++i) {
        _debris.push_back(Make("Debris", _cube, false));
    }
    for (int i = 0; i < FlashPoolSize; ++i) {
        _flashes.push_back(Make("Flash", _flashMesh, true));
    }
}

ImpactFx::Piece ImpactFx::Make(const char* name, const std::shared_ptr<Mesh>& mesh, bool flash) {
    SceneObject& object = Scene::Create(name, &Object());
    auto& renderer = object.Add<MeshRenderer>();
    renderer.Mesh = mesh;
    renderer.SetMaterial(flash ? TarvikMaterials::Glow() : TarvikMaterials::Lit());
    object.SetActive(false);
    Piece piece;
    piece.T = &object;
    piece.R = &renderer;
    piece.IsFlash = flash;
    return piece;
}

void ImpactFx::Paint(Piece& piece, const Color& color) {
    static const PropertyId glow("_Glow");
    // Both properties are set on each call because debris and flashes share the block: a _Glow of
    // 1 left by a flash would otherwise carry over to the next cube.
    _block.SetColor(Material::MainColorId(), color);
    // A fireball is light, not smoke: it adds onto what lies behind it.
    _block.SetFloat(glow, piece.IsFlash ? 1.0f : 0.0f);
    if (MeshRenderer* renderer = piece.R.Get()) {
        renderer->SetPropertyBlock(_block);
    }
}

void ImpactFx::Debris(glm::vec3 at, const Color& color, int count, float speed) {
    for (int i = 0; i < count; ++i) {
        Piece& piece = _debris[static_cast<std::size_t>(_nextDebris)];
        // The index moves on even when the slot's object is gone, so a lost piece does not stall
        // the rotation. A count above 160 wraps around and relaunches cubes thrown earlier in the
        // same call.
        _nextDebris = (_nextDebris + 1) % DebrisPoolSize;
        SceneObject* object = piece.T.Get();
        if (object == nullptr) {
            continue;
        }
        object->SetActive(true);
        glm::vec3 offset = Random::InsideUnitSphere();
        glm::quat turn = AnyRotation();
        object->Transform().SetPositionAndRotation(at + offset * Scatter, turn);
        glm::vec3 s = Random::InsideUnitSphere();
        // Folding y upward and adding 0.6 points each throw above the horizontal: s = (0.6, -0.2,
        // 0) becomes (0.6, 0.8, 0).
        glm::vec3 direction(s.x, std::abs(s.y) + Lean, s.z);
        float length = glm::length(direction);
        direction = length > 1e-5f ? direction / length : glm::vec3(0.0f);
        float speedFactor = Random::Range(0.5f, 1.2f);
        piece.Velocity = direction * (speed * speedFactor);
        glm::vec3 spin = Random::InsideUnitSphere();
        piece.Spin = spin * SpinRate;
        piece.Size = Random::Range(0.08f, 0.2f);
        piece.Life = Random::Range(0.8f, 1.4f);
        piece.MaxLife = piece.Life;
        object->Transform().SetLocalScale(glm::vec3(piece.Size));
        Paint(piece, color);
    }
}

void ImpactFx::Flash(glm::vec3 at, float radius, const Color& color) {
    Piece& piece = _flashes[static_cast<std::size_t>(_nextFlash)];
    _nextFlash = (_nextFlash + 1) % FlashPoolSize;
    SceneObject* object = piece.T.Get();
    if (object == nullptr) {
        return;
    }
    object->SetActive(true);
    object->Transform().SetPositionAndRotation(at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    piece.Size = radius;
    // StepFlash rebuilds the tint from this copy but replaces its alpha, so the caller's alpha
    // shows only until the first step.
    piece.Color = color;
    piece.Life = FlashLife;
    piece.MaxLife = FlashLife;
    object->Transform().SetLocalScale(glm::vec3(FlashStartScale));
    Paint(piece, color);
}

void ImpactFx::ClearAll() {
    for (std::vector<Piece>* pool : {&_debris, &_flashes}) {
        for (Piece& piece : *pool) {
            if (SceneObject* object = piece.T.Get()) {
                // Life keeps its old value here; stepping skips inactive pieces and the next
                // launch overwrites it.
                object->SetActive(false);
            }
        }
    }
}

void ImpactFx::StepDebris(Piece& piece, float dt) {
    SceneObject* object = piece.T.Get();
    if (object == nullptr || !object->ActiveSelf()) {
        return;
    }
    piece.Life -= dt;
    if (piece.Life <= 0.0f) {
        object->SetActive(false);
        return;
    }
    // Velocity changes before position, so this frame's move already includes this frame's
    // gravity.
    piece.Velocity += glm::vec3(0.0f, -Gravity, 0.0f) * dt;
    tarvik::Transform& transform = object->Transform();
    // Multiplying on the right turns the piece about its own axes. At 540 degrees a second, a dt
    // of 1/60 s turns it by 9 degrees.
    transform.SetPositionAndRotation(transform.Position() + piece.Velocity * dt,
                                     transform.Rotation() * FromEuler(piece.Spin * dt));
    // With MaxLife 1.0 the cube stays full size until 0.4 s are left; at 0.2 s left keep is 0.5.
    float keep = std::clamp(piece.Life / (ShrinkShare * piece.MaxLife), 0.0f, 1.0f);
    transform.SetLocalScale(glm::vec3(piece.Size * keep));
}

void ImpactFx::StepFlash(Piece& piece, float dt) {
    SceneObject* object = piece.T.Get();
    if (object == nullptr || !object->ActiveSelf()) {
        return;
    }
    piece.Life -= dt;
    if (piece.Life <= 0.0f) {
        object->SetActive(false);
        return;
    }
    float k = 1.0f - piece.Life / piece.MaxLife;
    // The square root makes the flash swell quickly, then slow down. For Size 3 at k = 0.25, c =
    // 5.8 * 0.5 + 0.2 = 3.1, a radius of 1.55; at k = 1, c is 6 and the radius is 3.
    float c = (2.0f * piece.Size - 0.2f) * std::min(1.0f, std::sqrt(k)) + 0.2f;
    object->Transform().SetLocalScale({c, FlashSquat * c, c});
    Paint(piece, {piece.Color.R, piece.Color.G, piece.Color.B, (1.0f - k) * FxQuality::FlashScale()});
}

void ImpactFx::Update() {
    float dt = Time::Delta();
    for (Piece& piece : _debris) {
        StepDebris(piece, dt);
    }
    for (Piece& piece : _flashes) {
        StepFlash(piece, dt);
    }
}

void ImpactFx::OnDestroy() {
    _cube.reset();
    _flashMesh.reset();
}

}  // namespace tarvik
