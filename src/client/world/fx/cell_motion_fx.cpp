#include "client/world/fx/cell_motion_fx.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "client/world/env/prop_meshes.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/material_palette.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/mesh_factory.h"
#include "client/world/terrain/terrain_view.h"
#include "core/hex/hex_coord.h"
#include "core/hex/hex_layout.h"
#include "host/app/time.h"
#include "host/math/math.h"
#include "host/render/gpu/mesh.h"
#include "host/scene/scene.h"

namespace tarvik {
namespace {

constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
constexpr float MinDuration = 0.05f;
// Compared with squared lengths, so a direction counts as none up to a length of 0.01 scene units.
constexpr float AxisEpsilon = 1e-4f;
// Height scale of a growing prism at its start; above zero, so the object is not scaled to nothing
// on that axis.
constexpr float FlatScale = 0.001f;
// Boulders stand at this height above their cell, as the prop view places them.
constexpr float BoulderLift = 0.55f;
constexpr float RollDegrees = 220.0f;
// A felled tree ends two degrees short of flat.
constexpr float ToppleDegrees = 88.0f;
constexpr float DustDrop = 0.05f;

// The standard map geometry, for a proxy that runs without a world.
const HexLayout& StandardLayout() {
    static const HexLayout layout(100.0, 30.0);
    return layout;
}

// The downcast holds because Init is the one place that sets _w, and it stores a BattleWorld. The
// result can be null, which callers check.
BattleWorld* WorldOf(const Ref<Behaviour>& world) {
    return static_cast<BattleWorld*>(world.Get());
}

Color Rgb(Color32 c) {
    return {static_cast<float>(c.R) / 255.0f, static_cast<float>(c.G) / 255.0f, static_cast<float>(c.B) / 255.0f,
            static_cast<float>(c.A) / 255.0f};
}

// The result is a fraction of the hex radius; Topple multiplies it by the radius. Trunks of two
// layers or fewer share the thinnest value.
float TrunkWidth(int trunkLayers) {
    if (trunkLayers >= 4) {
        return 0.4f;
    }
    return trunkLayers == 3 ? 0.32f : 0.25f;
}

}  // namespace

void CellMotionFx::Awake() {
    _block.Clear();
    MeshFactory factory;
    // Unit dimensions let Shape size the prism by object scale alone, so one mesh serves any
    // layout.
    factory.HexPrism({0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, Color32{255, 255, 255, 255}, Color32{220, 220, 220, 255});
    _prism = factory.Build("CellProxy");
    for (int i = 0; i < PoolSize; ++i) {
        Proxy& proxy = _pool[static_cast<std::size_t>(i)];
        SceneObject& object = Scene::Create("Proxy" + std::to_string(i), &Object());
        auto& renderer = object.Add<MeshRenderer>();
        renderer.SetMaterial(TarvikMaterials::Lit());
        SceneObject& canopy = Scene::Create("Canopy", &object);
        auto& crown = canopy.Add<MeshRenderer>();
        crown.Mesh = PropMeshes::FallingCrown();
        crown.SetMaterial(TarvikMaterials::Lit());
        object.SetActive(false);
        proxy.T = &object;
        proxy.R = &renderer;
        proxy.Canopy = &canopy;
    }
}

void CellMotionFx::Init(BattleWorld& world) {
    _w = &world;
}

const HexLayout& CellMotionFx::Layout() const {
    BattleWorld* world = WorldOf(_w);
    return world != nullptr ? world->Layout() : StandardLayout();
}

bool CellMotionFx::IsFallingDirt(const CellKey& cell) const {
    for (const Proxy& proxy : _pool) {
        // The active test is needed because Finish and ClearAll leave DirtRain and Cell as they
        // were, so an idle proxy still carries its last values.
        if (proxy.DirtRain && proxy.Cell == cell && proxy.T && proxy.T->ActiveSelf()) {
            return true;
        }
    }
    return false;
}

glm::vec3 CellMotionFx::Bottom(const HexLayout& layout, const CellKey& cell) {
    return WorldSpace::ToScene(layout.ColumnPoint(cell.Q, cell.R, layout.CellBottomY(cell.Layer)));
}

// Claims the first idle proxy but leaves it inactive. Until Begin activates it, a second Take
// would return the same one, so callers go from Take to Begin without another claim in between. On
// null the caller has nothing left to do.
CellMotionFx::Proxy* CellMotionFx::Take(const CellKey& cell, std::optional<std::string_view> material, int durability,
                                        int objectId) {
    for (Proxy& proxy : _pool) {
        if (proxy.T && !proxy.T->ActiveSelf()) {
            proxy.Cell = cell;
            if (material) {
                // Stored as an owned string, because the caller's view may be gone by the time
                // Finish writes the cell.
                proxy.Material.emplace(*material);
            } else {
                proxy.Material.reset();
            }
            proxy.Durability = durability;
            proxy.ObjectId = objectId;
            proxy.DirtRain = false;
            // Without a material the motion is only shown and Finish leaves the terrain alone.
            proxy.Write = material.has_value();
            return &proxy;
        }
    }
    // The pool is spent: the change still reaches the terrain, without animation.
    BattleWorld* world = WorldOf(_w);
    if (material && world != nullptr) {
        if (TerrainView* terrain = world->Terrain()) {
            terrain->SetCell(cell, material, durability, objectId);
        }
    }
    return nullptr;
}

void CellMotionFx::Shape(Proxy& proxy, const std::shared_ptr<Mesh>& mesh, std::optional<std::string_view> material,
                         const HexLayout& layout, bool roll) {
    float r = WorldSpace::HexRadius(layout);
    float h = WorldSpace::LayerHeight(layout);
    proxy.R->Mesh = mesh;
    // The proxy may last have been a falling tree, whose crown is still switched on.
    proxy.Canopy->SetActive(false);
    if (roll) {
        proxy.T->Transform().SetLocalScale({0.85f * r, 1.4f * h, 0.8f * r});
        SetColor(proxy, Color::White());
    } else {
        proxy.T->Transform().SetLocalScale({0.98f * r, h, 0.98f * r});
        SetColor(proxy, Rgb(MaterialPalette::SideColor(material)));
    }
}

void CellMotionFx::SetColor(Proxy& proxy, const Color& color) {
    static const PropertyId colorId("_Color");
    _block.SetColor(colorId, color);
    proxy.R->SetPropertyBlock(_block);
}

// Needs From to be set, since the object appears there at once. The rotation is reset because Roll
// and Topple leave the object turned, and Fall and Grow set none of their own. The minimum
// duration keeps Update from dividing by zero.
void CellMotionFx::Begin(Proxy& proxy, float duration) {
    proxy.T0 = Time::Now();
    proxy.Duration = std::max(duration, MinDuration);
    proxy.T->Transform().SetPosition(proxy.From);
    proxy.T->Transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    proxy.T->SetActive(true);
    ++_active;
}

void CellMotionFx::Move(const CellKey& from, const CellKey& to, std::optional<std::string_view> material,
                        int durability, int objectId, bool roll, float duration, bool dirtRain) {
    Proxy* proxy = Take(to, material, durability, objectId);
    if (proxy == nullptr) {
        return;
    }
    const HexLayout& layout = Layout();
    proxy->DirtRain = dirtRain;
    proxy->Mode = roll ? Mode::Roll : Mode::Fall;
    proxy->From = Bottom(layout, from);
    proxy->To = Bottom(layout, to);
    // The rolling axis lies level and at right angles to the travel: a move along +x gives (0, 0,
    // -1), which turns the boulder forward. A straight drop has no level direction and takes the x
    // axis.
    glm::vec3 flat = proxy->To - proxy->From;
    flat.y = 0.0f;
    if (glm::dot(flat, flat) > AxisEpsilon) {
        glm::vec3 d = glm::normalize(flat);
        proxy->Axis = {d.z, 0.0f, -d.x};
    } else {
        proxy->Axis = {1.0f, 0.0f, 0.0f};
    }
    Shape(*proxy, roll ? PropMeshes::Boulder() : _prism, material, layout, roll);
    Begin(*proxy, duration);
}

void CellMotionFx::Grow(const CellKey& at, std::optional<std::string_view> material, int durability, float delay,
                        float duration) {
    Proxy* proxy = Take(at, material, durability, 0);
    if (proxy == nullptr) {
        return;
    }
    const HexLayout& layout = Layout();
    proxy->Mode = Mode::Grow;
    proxy->From = Bottom(layout, at);
    proxy->To = proxy->From;
    Shape(*proxy, _prism, material, layout, false);
    Begin(*proxy, duration);
    // Has to follow Begin, which sets T0 to the current time. Until the delayed start Update holds
    // the progress at 0, so the proxy is already busy but lies flat.
    proxy->T0 += delay;
    glm::vec3 scale = proxy->T->Transform().LocalScale();
    proxy->T->Transform().SetLocalScale({scale.x, FlatScale, scale.z});
}

void CellMotionFx::Topple(const CellKey& baseCell, int dir, int trunkLayers, float duration) {
    Proxy* proxy = Take(baseCell, std::nullopt, 0, 0);
    if (proxy == nullptr) {
        return;
    }
    const HexLayout& layout = Layout();
    proxy->Mode = Mode::Topple;
    proxy->Write = false;
    // The tree hinges on the top face of the base cell, which is the bottom of the cell above it.
    glm::vec3 pivot = Bottom(layout, baseCell.Up(1));
    proxy->From = pivot;
    proxy->To = pivot;
    // The remainder keeps the sign of dir: -1 stays -1 and then becomes 5.
    int wrapped = dir % HexCoord::DirectionCount;
    if (wrapped < 0) {
        wrapped += HexCoord::DirectionCount;
    }
    HexCoord next = HexCoord(baseCell.Q, baseCell.R).Neighbor(wrapped);
    glm::vec3 d = Bottom(layout, CellKey(next.Q, next.R, baseCell.Layer)) - Bottom(layout, baseCell);
    d = glm::dot(d, d) > AxisEpsilon ? glm::normalize(d) : glm::vec3(0.0f, 0.0f, 1.0f);
    // Turning about this axis tips the trunk from upright toward d.
    proxy->Axis = glm::cross(Up, d);

    float r = WorldSpace::HexRadius(layout);
    float h = WorldSpace::LayerHeight(layout);
    proxy->R->Mesh = PropMeshes::Trunk();
    float w = TrunkWidth(trunkLayers) * r * 0.92f;
    float f = h * static_cast<float>(std::max(1, trunkLayers - 1));
    // Trunk height: f plus a piece that reaches up into the crown. With r = 1, h = 0.5 and three
    // layers, f is 1.0 and g is 1.0 + (0.65 - 0.11) = 1.54.
    float g = f + std::max(0.0f, std::max(0.8f * h, 0.65f * r) - 0.22f * h);
    proxy->T->Transform().SetLocalScale({w, g, w});
    // The crown matches a standing tree of the prop view, so the proxy takes its place without a jump.
    float crownHeight = std::max(1.1f * h, 0.64f * r);
    float crownLift = f + 0.5f * h + std::max(0.35f * h, 0.4f * r);
    // The canopy is a child of the trunk object and inherits its scale (w, g, w), so its offset
    // and size are divided by that scale. With the numbers above crownLift is 1.65, giving a local
    // height of about 1.07.
    proxy->Canopy->Transform().SetLocalPosition({0.0f, crownLift / g, 0.0f});
    proxy->Canopy->Transform().SetLocalScale({1.9f * r / w, crownHeight / g, 1.9f * r / w});
    proxy->Canopy->SetActive(true);
    SetColor(*proxy, Color::White());
    Begin(*proxy, duration);
}

void CellMotionFx::ClearAll() {
    for (Proxy& proxy : _pool) {
        if (proxy.T) {
            proxy.T->SetActive(false);
        }
    }
    _active = 0;
}

void CellMotionFx::Step(Proxy& proxy, float k, float layerHeight) {
    tarvik::Transform& t = proxy.T->Transform();
    switch (proxy.Mode) {
        case Mode::Fall: {
            // Sideways motion is even while height follows k squared, like a drop from rest: at
            // half time the proxy is halfway across but has fallen only a quarter of the way.
            glm::vec3 p = proxy.From + (proxy.To - proxy.From) * k;
            p.y = proxy.From.y + (proxy.To.y - proxy.From.y) * k * k;
            t.SetPosition(p);
            break;
        }
        case Mode::Roll:
            t.SetPosition(proxy.From + (proxy.To - proxy.From) * k + Up * (BoulderLift * layerHeight));
            t.SetRotation(Math::AngleAxis(RollDegrees * k, proxy.Axis));
            break;
        case Mode::Grow: {
            glm::vec3 scale = t.LocalScale();
            t.SetLocalScale({scale.x, std::max(FlatScale, layerHeight * k), scale.z});
            break;
        }
        case Mode::Topple:
            // Squared progress lets the tree start slowly: 22 degrees at half time, 88 at the end.
            t.SetRotation(Math::AngleAxis(ToppleDegrees * k * k, proxy.Axis));
            break;
    }
}

void CellMotionFx::Update() {
    if (_active == 0) {
        return;
    }
    double now = Time::Now();
    float h = WorldSpace::LayerHeight(Layout());
    for (Proxy& proxy : _pool) {
        if (!proxy.T || !proxy.T->ActiveSelf()) {
            continue;
        }
        float k = 0.0f;
        if (now >= proxy.T0) {
            k = std::clamp(static_cast<float>((now - proxy.T0) / proxy.Duration), 0.0f, 1.0f);
        }
        // The clamp makes the last progress exactly 1, so the proxy reaches its final pose before
        // Finish runs.
        Step(proxy, k, h);
        if (k >= 1.0f) {
            Finish(proxy);
        }
    }
}

void CellMotionFx::Finish(Proxy& proxy) {
    // Freed before the terrain write and the event, so the active count and IsFallingDirt no
    // longer include this motion when a DirtLanded handler asks.
    proxy.T->SetActive(false);
    --_active;
    BattleWorld* world = WorldOf(_w);
    if (proxy.Write && world != nullptr) {
        if (TerrainView* terrain = world->Terrain()) {
            terrain->SetCell(proxy.Cell, proxy.Material, proxy.Durability, proxy.ObjectId);
        }
    }
    if (proxy.DirtRain && DirtLanded.HasSubscribers()) {
        DirtLanded.Raise(proxy.Cell);
    }
    // A handler may have torn the world down.
    world = WorldOf(_w);
    ParticleFx* particles = world != nullptr ? world->Particles() : nullptr;
    if (particles == nullptr) {
        return;
    }
    const tarvik::Transform& t = proxy.T->Transform();
    if (proxy.Mode == Mode::Topple) {
        // The object's height scale, turned with its rotation, leads from the hinge to the tip of
        // the fallen trunk, where both bursts start.
        glm::vec3 tip = t.Position() + t.Rotation() * glm::vec3(0.0f, t.LocalScale().y, 0.0f);
        particles->Burst(ParticleStyle::Heavy, tip, 2.5f, 0.12f, 0.9f, Color{0.3f, 0.6f, 0.25f, 0.9f}, 14, 0.5f);
        particles->Burst(ParticleStyle::Soft, tip, 0.8f, 0.4f, 1.2f, Color{0.6f, 0.55f, 0.45f, 0.5f}, 5, 0.5f);
    } else if (proxy.Mode == Mode::Fall && proxy.From.y - proxy.To.y > DustDrop) {
        particles->Burst(ParticleStyle::Soft, proxy.To, 0.6f, 0.3f, 0.8f, Color{0.65f, 0.6f, 0.5f, 0.45f}, 3, 0.5f);
    }
}

void CellMotionFx::OnDestroy() {
    _prism.reset();
}

}  // namespace tarvik
