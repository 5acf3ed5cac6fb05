/*
 * Plays short-lived thrown pieces from a fixed ring of slots, each with its scene objects made
 * once in Awake. Launch copies a description into the next slot, picks the meshes for the current
 * quality and shows it. Update then ages each active slot and hides it at the end of its life.
 * Place works out the whole pose from the slot's age and description, so no error builds up from
 * frame to frame.
 */
#include "client/world/fx/shape_piece_fx.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "client/world/fx/fx_quality.h"
#include "client/world/scene/battle_world.h"
#include "client/world/shapes/shape_cache.h"
#include "client/world/shapes/shape_rig.h"
#include "host/app/time.h"
#include "host/math/math.h"
#include "host/render/cameras/camera.h"
#include "host/render/renderers/renderer.h"
#include "host/scene/scene.h"

namespace tarvik {
namespace {

constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
// Place divides the age by the life, so Launch raises a zero or negative life to this value.
constexpr float MinLife = 0.05f;

}  // namespace

ShapePieceFx* ShapePieceFx::For(BattleWorld* world) {
    if (world == nullptr) {
        return nullptr;
    }
    for (SceneObject* child : world->Object().Children()) {
        if (auto* found = child->Get<ShapePieceFx>()) {
            return found;
        }
    }
    return &world->Child<ShapePieceFx>("ShapePieces");
}

void ShapePieceFx::Awake() {
    for (int i = 0; i < PoolSize; ++i) {
        Slot& slot = _slots[static_cast<std::size_t>(i)];
        SceneObject& piece = Scene::Create("Piece" + std::to_string(i), &Object());
        for (int layer = 0; layer < LayerCount; ++layer) {
            SceneObject& child = Scene::Create("L" + std::to_string(layer), &piece);
            auto& renderer = child.Add<MeshRenderer>();
            // Layers stay off until Launch gives the slot a shape and knows which layers have a
            // mesh.
            renderer.SetEnabled(false);
            slot.R[static_cast<std::size_t>(layer)] = &renderer;
        }
        piece.SetActive(false);
        slot.T = &piece;
    }
}

void ShapePieceFx::Launch(const ShapePiece& piece) {
    Slot& slot = _slots[static_cast<std::size_t>(_next)];
    // The index moves on without checking whether the slot is still playing, which is how an old
    // piece gets cut short.
    _next = (_next + 1) % PoolSize;
    std::shared_ptr<const ShapeMeshes> meshes = ShapeCache::Get(piece.ShapeId);
    const ShapeLod& lod = FxQuality::Level() != FxQualityLevel::Low ? meshes->Full : meshes->Lite;
    for (int layer = 0; layer < LayerCount; ++layer) {
        if (MeshRenderer* renderer = slot.R[static_cast<std::size_t>(layer)].Get()) {
            const auto& mesh = lod.Meshes[static_cast<std::size_t>(layer)];
            renderer->Mesh = mesh;
            renderer->SetMaterial(ShapeRig::LayerMaterial(lod.Emissive[static_cast<std::size_t>(layer)]));
            // A layer without a mesh is switched off, so a slot reused for a shape with fewer
            // layers shows nothing of its last one.
            renderer->SetEnabled(mesh != nullptr);
        }
    }
    slot.P = piece;
    slot.P.Life = std::max(slot.P.Life, MinLife);
    // An axis shorter than 0.0001 has no usable direction to turn around.
    if (glm::dot(slot.P.SpinAxis, slot.P.SpinAxis) < 1e-8f) {
        slot.P.SpinAxis = Up;
    }
    slot.Age = 0.0f;
    if (slot.T) {
        slot.T->SetActive(true);
        // Posed at once, so the piece does not appear where the slot's previous one ended.
        Place(slot);
    }
}

void ShapePieceFx::ClearAll() {
    for (Slot& slot : _slots) {
        if (slot.T) {
            slot.T->SetActive(false);
        }
    }
}

float ShapePieceFx::MinPxFactor(const Camera* camera, glm::vec3 at, float diameter, float minPx) {
    if (minPx <= 0.0f || diameter <= 0.0f || camera == nullptr) {
        return 1.0f;
    }
    const tarvik::Transform& eye = camera->Transform();
    float depth = glm::dot(at - eye.Position(), eye.Forward());
    auto height = static_cast<float>(camera->PixelHeight());
    // Viewport height over the visible world height at that depth gives pixels per unit. With 1080
    // pixels, a 60 degree field and depth 10, that is 1080 / 11.55 = 93.5, so a diameter of 0.1
    // covers 9.4 pixels and a minimum of 14 gives a factor of about 1.5.
    float px =
        height / (std::max(depth, 0.01f) * 2.0f * std::tan(camera->FieldOfView * Math::Deg2Rad * 0.5f)) * diameter;
    return px > 0.0f && px < minPx ? minPx / px : 1.0f;
}

void ShapePieceFx::Update() {
    float dt = Time::Delta();
    for (Slot& slot : _slots) {
        if (!slot.T || !slot.T->ActiveSelf()) {
            continue;
        }
        slot.Age += dt;
        if (slot.Age >= slot.P.Life) {
            slot.T->SetActive(false);
        } else {
            Place(slot);
        }
    }
}

void ShapePieceFx::Place(Slot& slot) {
    const ShapePiece& p = slot.P;
    float a = slot.Age;
    float t = p.MoveTime > 0.0f ? Math::Clamp01(a / p.MoveTime) : 1.0f;
    // Ease-out: half the move time covers 0.75 of the path.
    float e = 1.0f - (1.0f - t) * (1.0f - t);
    // The fall uses the age, not the eased time, so a piece keeps dropping after it has reached
    // To.
    glm::vec3 base = p.From + (p.To - p.From) * e - Up * (0.5f * p.Gravity * a * a);
    if (!_camera) {
        _camera = Camera::Main();
    }
    float m = MinPxFactor(_camera.Get(), base, p.Diameter, p.MinPx);
    float k = Math::Clamp01(a / p.Life);
    // With ShrinkFrom 0.6, k = 0.8 gives s = 0.5, halfway between the two sizes.
    float s = Math::Clamp01((k - ShrinkFrom) / (1.0f - ShrinkFrom));
    s = s * s * (3.0f - 2.0f * s);
    float size = (p.SizeFrom + (p.SizeTo - p.SizeFrom) * s) * p.Diameter * m;
    float v = 1.0f - (1.0f - k) * (1.0f - k);
    // The drift scales with the final size, so the on-screen boost and the shrink change it too.
    float off = (p.OffFrom + (p.OffTo - p.OffFrom) * v) * size;
    // The spin is multiplied on the left of the base rotation, which keeps its axis independent of
    // how the piece is turned.
    glm::quat rotation = Math::AngleAxis(p.SpinDeg * k, p.SpinAxis) * p.Rotation;
    slot.T->Transform().SetPositionAndRotation(base + p.Radial * off, rotation);
    slot.T->Transform().SetLocalScale(glm::vec3(size));
}

}  // namespace tarvik
