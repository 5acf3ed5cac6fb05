/*
 * Plays short-lived expanding rings, hexagons and discs from three fixed pools, so showing one
 * creates no scene objects. Awake builds a mesh for each shape and fills the pools with inactive
 * pieces; a call for an effect takes the next slot, and Launch sets it up and draws its first
 * step. Update then ages the active pieces and switches them off at the end of their life. One
 * property block is shared by the pieces and refilled before each use.
 */
#include "client/world/fx/ring_fx.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "client/world/fx/hex_mark_builder.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/terrain/mesh_factory.h"
#include "host/app/time.h"
#include "host/render/gpu/mesh.h"
#include "host/scene/scene.h"

namespace tarvik {

namespace {

// White vertices leave the colour to the tint that Step sets.
constexpr Color32 White{255, 255, 255, 255};
constexpr float RingBand = 0.12f;
constexpr int RingSegments = 40;
constexpr float HexBand = 0.14f;
// Six segments turn the ring builder's circle into a hexagon.
constexpr int HexSegments = 6;
constexpr float DiscHeight = 0.02f;
constexpr int DiscSegments = 32;
// Keeps MaxLife above zero, since Tick divides by it.
constexpr float MinimumLife = 0.05f;
constexpr float FollowLift = 0.05f;
constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};

// Built at radius 1, so the scale that Step writes is the radius in scene units.
std::shared_ptr<Mesh> BandMesh(const char* name, float band, int segments) {
    HexMarkBuilder builder;
    builder.Ring(glm::vec3(0.0f), 1.0f, band, segments, White);
    auto mesh = std::make_shared<Mesh>();
    mesh->Name = name;
    builder.BuildInto(*mesh);
    return mesh;
}

// The shortest rotation that carries +Y onto the unit direction n.
glm::quat FromUp(glm::vec3 n) {
    float cosine = glm::dot(Up, n);
    // Near straight down both the cross product and 1 + cosine go to zero and leave nothing to
    // normalize. Any horizontal axis serves for the half turn, so X is taken.
    if (cosine < -0.99999f) {
        return glm::angleAxis(glm::pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));
    }
    glm::vec3 axis = glm::cross(Up, n);
    // Adding 1 to the cosine halves the angle once normalized, without trigonometry. For n = +X
    // the cosine is 0 and the axis (0, 0, -1), which gives a quarter turn about -Z.
    glm::quat q(1.0f + cosine, axis.x, axis.y, axis.z);
    return glm::normalize(q);
}

}  // namespace

void RingFx::Awake() {
    _block.Clear();
    _ringMesh = BandMesh("FxRing", RingBand, RingSegments);
    _hexMesh = BandMesh("FxHexRing", HexBand, HexSegments);
    MeshFactory factory;
    factory.Cylinder(glm::vec3(0.0f), 1.0f, DiscHeight, DiscSegments, White, White);
    _discMesh = factory.Build("FxDisc");
    for (int i = 0; i < PoolSize; ++i) {
        _rings[static_cast<std::size_t>(i)] = Create("Ring" + std::to_string(i), _ringMesh);
    }
    for (int i = 0; i < DiscPoolSize; ++i) {
        _discs[static_cast<std::size_t>(i)] = Create("Disc" + std::to_string(i), _discMesh);
    }
    for (int i = 0; i < HexPoolSize; ++i) {
        _hexes[static_cast<std::size_t>(i)] = Create("Hex" + std::to_string(i), _hexMesh);
    }
}

RingFx::Piece RingFx::Create(const std::string& name, const std::shared_ptr<Mesh>& mesh) {
    SceneObject& object = Scene::Create(name, &Object());
    auto& renderer = object.Add<MeshRenderer>();
    renderer.Mesh = mesh;
    renderer.SetMaterial(TarvikMaterials::Unlit());
    object.SetActive(false);
    Piece piece;
    piece.T = &object;
    piece.R = &renderer;
    return piece;
}

void RingFx::Ring(glm::vec3 at, float from, float to, const Color& color, float life, float height,
                  SceneObject* follow) {
    Piece& piece = _rings[static_cast<std::size_t>(_nextRing)];
    // Slots go round in order, and both Ring overloads share this counter. When the pool is full
    // of live rings, the one launched longest ago is cut short and reused.
    _nextRing = (_nextRing + 1) % PoolSize;
    Launch(piece, at, from, to, color, life, height, follow);
}

void RingFx::Ring(glm::vec3 at, glm::vec3 normal, float from, float to, const Color& color, float life) {
    Piece& piece = _rings[static_cast<std::size_t>(_nextRing)];
    _nextRing = (_nextRing + 1) % PoolSize;
    Launch(piece, at, from, to, color, life, 1.0f, nullptr);
    // Must follow Launch, which resets the rotation to upright.
    TurnTo(piece, normal);
}

void RingFx::HexRing(glm::vec3 at, glm::vec3 normal, float from, float to, const Color& color, float life) {
    Piece& piece = _hexes[static_cast<std::size_t>(_nextHex)];
    _nextHex = (_nextHex + 1) % HexPoolSize;
    Launch(piece, at, from, to, color, life, 1.0f, nullptr);
    TurnTo(piece, normal);
}

void RingFx::Disc(glm::vec3 at, float from, float to, const Color& color, float life) {
    Piece& piece = _discs[static_cast<std::size_t>(_nextDisc)];
    _nextDisc = (_nextDisc + 1) % DiscPoolSize;
    Launch(piece, at, from, to, color, life, 1.0f, nullptr);
}

// Switching a piece off is enough to end it: Tick skips inactive pieces and the next Launch
// overwrites their values.
void RingFx::ClearAll() {
    for (std::span<Piece> pool : {std::span<Piece>(_rings), std::span<Piece>(_discs), std::span<Piece>(_hexes)}) {
        for (Piece& piece : pool) {
            if (SceneObject* object = piece.T.Get()) {
                object->SetActive(false);
            }
        }
    }
}

void RingFx::TurnTo(Piece& piece, glm::vec3 normal) {
    SceneObject* object = piece.T.Get();
    // A normal of almost no length cannot be normalized, so the piece keeps the upright pose from
    // Launch.
    if (object == nullptr || glm::dot(normal, normal) <= 1e-8f) {
        return;
    }
    object->Transform().SetRotation(FromUp(glm::normalize(normal)));
}

void RingFx::Launch(Piece& piece, glm::vec3 at, float from, float to, const Color& color, float life, float height,
                    SceneObject* follow) {
    SceneObject* object = piece.T.Get();
    if (object == nullptr) {
        return;
    }
    object->SetActive(true);
    object->Transform().SetPositionAndRotation(at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    piece.Height = height;
    piece.Color = color;
    piece.From = from;
    piece.To = to;
    // Written even when null, so a reused piece does not stick to the object it followed before.
    piece.Follow = follow;
    piece.Life = std::max(life, MinimumLife);
    piece.MaxLife = piece.Life;
    // Draws the starting size and colour at once; otherwise a reused piece could show its last
    // ones until the next Tick.
    Step(piece, 0.0f);
}

// Sets the look at progress k, 0 at launch and near 1 at the end. Growth is fast first and slow
// later, while alpha falls slowly first. At k = 0.5 a ring from 0.1 to 0.7 has radius 0.1 + 0.75 *
// 0.6 = 0.55 and 75 % of its alpha.
void RingFx::Step(Piece& piece, float k) {
    SceneObject* object = piece.T.Get();
    if (object == nullptr) {
        return;
    }
    float e = std::clamp(1.0f - (1.0f - k) * (1.0f - k), 0.0f, 1.0f);
    float radius = piece.From + e * (piece.To - piece.From);
    object->Transform().SetLocalScale({radius, piece.Height, radius});
    if (SceneObject* followed = piece.Follow.Get()) {
        // Replaces the launch position for as long as there is an object to follow, raised
        // slightly above that object's origin.
        object->Transform().SetPosition(followed->Transform().Position() + Up * FollowLift);
    }
    _block.SetColor(Material::MainColorId(),
                    {piece.Color.R, piece.Color.G, piece.Color.B, (1.0f - k * k) * piece.Color.A});
    if (MeshRenderer* renderer = piece.R.Get()) {
        renderer->SetPropertyBlock(_block);
    }
}

void RingFx::Tick(std::span<Piece> pieces, float dt) {
    for (Piece& piece : pieces) {
        SceneObject* object = piece.T.Get();
        if (object == nullptr || !object->ActiveSelf()) {
            continue;
        }
        piece.Life -= dt;
        SceneObject* followed = piece.Follow.Get();
        // A followed object that goes inactive ends the piece early. If Follow gives null, the
        // piece plays out its life where it stands.
        if (piece.Life <= 0.0f || (followed != nullptr && !followed->ActiveInScene())) {
            object->SetActive(false);
            continue;
        }
        Step(piece, 1.0f - piece.Life / piece.MaxLife);
    }
}

void RingFx::Update() {
    float dt = Time::Delta();
    Tick(_rings, dt);
    Tick(_discs, dt);
    Tick(_hexes, dt);
}

void RingFx::OnDestroy() {
    _ringMesh.reset();
    _hexMesh.reset();
    _discMesh.reset();
}

}  // namespace tarvik
