/*
 * Draws the local weather of a battle: a list of items is matched to the game state by id, and
 * each frame they glide, turn and give off particles. SnapTo, Add, Move and End change the list
 * and mark it dirty; Advance later redraws the ground marks from it in one go, once no item is
 * moving. Init has to come first, since Advance does nothing without terrain, particles and the
 * ring mesh. Flood surfaces also need the map bounds, which come in through SnapTo. Funnels and
 * clouds are scene objects owned by their item and destroyed with it, while their meshes are
 * shared by all items.
 */
#include "client/world/env/local_weather_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "client/world/env/env_v3_view.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/fx/hex_mark_builder.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/mesh_factory.h"
#include "client/world/terrain/terrain_view.h"
#include "core/battle/state/battle_state.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"
#include "core/math/rounding.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/surface_query.h"
#include "host/app/time.h"
#include "host/math/random.h"
#include "host/render/gpu/mesh.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/material.h"
#include "host/scene/scene.h"

namespace tarvik {

namespace {

// Scene units per second, so a move of one unit takes 0.4 s.
constexpr float GlideSpeed = 2.5f;
// Degrees per second; a full turn takes 2.88 s.
constexpr float FunnelTurn = 125.0f;
// Emission steps per second, whatever the frame rate.
constexpr float StepRate = 10.0f;
constexpr int MaxAnchorClimb = 32;
constexpr float CloudHeight = 4.5f;
constexpr Color Raindrop{0.8f, 0.93f, 1.0f, 1.0f};
constexpr Color FloodDroplet{0.65f, 0.9f, 1.0f, 0.8f};
constexpr Color Debris{0.45f, 0.38f, 0.28f, 0.9f};
constexpr Color32 FloodFill{220, 245, 255, 220};
constexpr Color32 FloodRim{245, 255, 255, 230};
constexpr Color32 TornadoArrow{255, 255, 255, 235};

// Clamping first keeps the cast within a byte. Rounding goes to the nearest value: 0.25 gives
// 63.75 and so 64.
std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(RoundHalfEven(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// The view points into w's own string, so it must not outlive w. An item without a kind yields an
// empty view, and LookOf answers that with the default look.
std::string_view KindOf(const LocalWeather& w) {
    return w.Kind.has_value() ? std::string_view(*w.Kind) : std::string_view();
}

// Built around the origin at unit scale; Add and SnapTo size it by the item's radius. The spheres
// overlap, and the lighter one sits highest in the middle.
std::shared_ptr<Mesh> BuildCloud() {
    MeshFactory f;
    constexpr Color32 CloudDark{65, 83, 108, 225};
    constexpr Color32 CloudLight{105, 127, 153, 225};
    f.Sphere({-0.75f, 0.0f, 0.0f}, 0.55f, 10, 6, CloudDark);
    f.Sphere({0.75f, 0.0f, 0.0f}, 0.55f, 10, 6, CloudDark);
    f.Sphere({0.0f, 0.18f, 0.0f}, 0.72f, 10, 6, CloudLight);
    f.Sphere({-0.35f, -0.08f, 0.35f}, 0.48f, 10, 6, CloudDark);
    f.Sphere({0.35f, -0.08f, -0.35f}, 0.48f, 10, 6, CloudDark);
    return f.Build("RainCloud");
}

// A translucent shell with three ribbons winding up around it, modelled from y 0 upward so that
// the item's anchor is the funnel's foot.
std::shared_ptr<Mesh> BuildFunnel() {
    MeshFactory f;
    f.Frustum({0.0f, 0.0f, 0.0f}, 0.18f, 1.5f, 4.8f, 12, {160, 173, 184, 78}, {183, 195, 202, 62});
    constexpr Color32 Ribbon{225, 232, 235, 180};
    constexpr int Steps = 32;
    const auto pi = std::numbers::pi_v<float>;
    for (int i = 0; i < 3; ++i) {
        // The ribbons start a third of a turn apart.
        float start = 2.0f * pi * static_cast<float>(i) / 3.0f;
        for (int j = 0; j < Steps; ++j) {
            float t0 = static_cast<float>(j) / static_cast<float>(Steps);
            float t1 = static_cast<float>(j + 1) / static_cast<float>(Steps);
            // A point on a ribbon's lower (side -1) or upper (side 1) edge at height fraction t.
            // Over t 0..1 the angle grows by 5 pi, which is two and a half turns, while the radius
            // widens from 0.22 to 1.52 and the ribbon from 0.24 to 0.48.
            auto edge = [&](float t, float side) {
                float angle = start + 5.0f * pi * t;
                float radius = 0.22f + 1.3f * t;
                float height = 0.12f + 4.6f * t;
                float half = 0.12f + 0.12f * t;
                return glm::vec3(radius * std::cos(angle), height + side * half, radius * std::sin(angle));
            };
            // One horizontal normal per quad, taken at its middle angle and pointing away from the
            // axis.
            float mean = start + 5.0f * pi * (t0 + t1) * 0.5f;
            glm::vec3 normal{std::cos(mean), 0.0f, std::sin(mean)};
            f.Quad(edge(t0, -1.0f), edge(t1, -1.0f), edge(t1, 1.0f), edge(t0, 1.0f), normal, Ribbon);
        }
    }
    return f.Build("TornadoFunnel");
}

Ref<SceneObject> MakeShape(SceneObject& parent, const std::string& name, const std::shared_ptr<Mesh>& mesh,
                           glm::vec3 at, float scale) {
    SceneObject& object = Scene::Create(name, &parent);
    object.Transform().SetPosition(at);
    object.Transform().SetLocalScale(glm::vec3(scale));
    auto& renderer = object.Add<MeshRenderer>();
    renderer.Mesh = mesh;
    renderer.SetMaterial(TarvikMaterials::SceneryUnlit());
    return &object;
}

}  // namespace

LocalWeatherView::LocalWeatherView()
    : _builder(std::make_unique<HexMarkBuilder>()), _waterBuilder(std::make_unique<HexMarkBuilder>()) {}

// Defined here, where HexMarkBuilder is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
LocalWeatherView::~LocalWeatherView() = default;

LocalWeatherView::KindLook LocalWeatherView::LookOf(std::string_view kind) {
    struct Row {
        std::string_view Kind;
        KindLook Look;
    };
    // Height lifts particles, puffs and the cloud above the anchor. The tint colours particles
    // and, with an alpha of its own, the ground ring.
    static constexpr Row Rows[] = {
        {"cloud", {CloudHeight, {0.32f, 0.36f, 0.44f, 0.60f}}}, {"dirtcloud", {3.5f, {0.55f, 0.40f, 0.25f, 0.60f}}},
        {"tornado", {1.2f, {0.62f, 0.64f, 0.68f, 0.85f}}},      {"flood", {0.4f, {0.25f, 0.70f, 1.00f, 0.80f}}},
        {"fog", {0.4f, {0.92f, 0.94f, 0.97f, 0.62f}}},          {"smoke", {0.4f, {0.40f, 0.40f, 0.42f, 0.70f}}},
        {"quake", {0.4f, {1.00f, 0.43f, 0.12f, 0.85f}}},        {"lightning", {0.4f, {0.70f, 0.85f, 1.00f, 0.90f}}},
    };
    for (const Row& row : Rows) {
        if (row.Kind == kind) {
            return row.Look;
        }
    }
    return {};
}

// May be called again to swap the collaborators; the null check on _rings keeps both meshes and
// their renderers from being made twice.
void LocalWeatherView::Init(TerrainView* terrain, ParticleFx* fx) {
    _terrain = terrain;
    _fx = fx;
    if (_rings == nullptr) {
        MeshRenderer& rings = HexMarkBuilder::CreateRenderer(Object(), "LocalWeatherRings", _rings);
        PropertyBlock dash;
        dash.SetFloat("_Dash", 0.5f);
        rings.SetPropertyBlock(dash);
        MeshRenderer& flood = HexMarkBuilder::CreateRenderer(Object(), "FloodWater", _flood);
        flood.SetMaterial(TarvikMaterials::Water());
        PropertyBlock water;
        water.SetColor("_Shallow", {0.28f, 0.78f, 1.0f, 0.82f});
        water.SetColor("_Deep", {0.08f, 0.42f, 0.75f, 0.90f});
        water.SetFloat("_Wave", 0.035f);
        flood.SetPropertyBlock(water);
    }
}

float LocalWeatherView::Hex() const {
    auto* terrain = static_cast<TerrainView*>(_terrain.Get());
    if (terrain == nullptr || !terrain->Layout().has_value()) {
        return 0.5f;
    }
    return WorldSpace::HexRadius(*terrain->Layout());
}

// Climbs out of solid cells to stand on top of them: for layer 3 with 3 and 4 solid it stops at 5,
// whose bottom is the top of 4. A cell that is already free keeps its own height, as there is no
// search downward. After 32 solid layers it stops and uses the layer reached without testing it.
glm::vec3 LocalWeatherView::Anchor(const CellKey& cell) const {
    auto* terrain = static_cast<TerrainView*>(_terrain.Get());
    if (terrain == nullptr || !terrain->Layout().has_value()) {
        return glm::vec3(0.0f);
    }
    int layer = cell.Layer;
    int last = cell.Layer + MaxAnchorClimb;
    while (layer < last && terrain->Grid().IsSolid(cell.Q, cell.R, layer)) {
        ++layer;
    }
    const HexLayout& layout = *terrain->Layout();
    return WorldSpace::ToScene(layout.ColumnPoint(cell.Q, cell.R, layout.CellBottomY(layer)));
}

// End runs first so that an id occurs once in the list and the old item's scene objects are gone
// before new ones are made. The old item puffs even when burst is false, which concerns the new
// one alone.
void LocalWeatherView::Add(int id, std::string_view kind, const CellKey& center, int radius, int dir, bool burst) {
    End(id);
    glm::vec3 anchor = Anchor(center);
    float h = Hex();
    auto item = std::make_shared<Item>();
    item->Id = id;
    item->Kind = std::string(kind);
    item->Center = center;
    item->Radius = std::max(0, radius);
    item->Dir = dir;
    item->Pos = anchor;
    item->Target = anchor;
    std::string suffix = std::to_string(id);
    if (kind == "tornado") {
        // The mesh is built for the first tornado and shared by later ones; the same goes for the
        // cloud below.
        if (_funnel == nullptr) {
            _funnel = BuildFunnel();
        }
        item->Funnel = MakeShape(Object(), "Tornado" + suffix, _funnel, anchor, h);
    }
    if (kind == "cloud") {
        if (_cloud == nullptr) {
            _cloud = BuildCloud();
        }
        // Grows with the covered radius: radius 1 and a hex of 0.5 give 1.5 * 0.5 * 0.75 = 0.5625.
        // SnapTo repeats this formula, so the two have to change together.
        float scale = (static_cast<float>(item->Radius) + 0.5f) * h * 0.75f;
        item->Cloud =
            MakeShape(Object(), "RainCloud" + suffix, _cloud, anchor + glm::vec3(0.0f, CloudHeight, 0.0f), scale);
    }
    _items.push_back(item);
    _dirty = true;
    auto* fx = static_cast<ParticleFx*>(_fx.Get());
    if (burst && fx != nullptr) {
        KindLook look = LookOf(kind);
        fx->Burst(ParticleStyle::Soft, anchor + glm::vec3(0.0f, look.Height, 0.0f), 1.5f, 0.8f * h, 1.4f, look.Tint, 14,
                  0.2f);
    }
}

// Shifts the items behind index down by one, so callers that loop must go from the back. The puff
// has to come before the erase, as it takes its place and tint from the item.
void LocalWeatherView::RemoveAt(std::size_t index, bool burst) {
    std::shared_ptr<Item> item = _items[index];
    auto* fx = static_cast<ParticleFx*>(_fx.Get());
    if (burst && fx != nullptr) {
        KindLook look = LookOf(item->Kind);
        fx->Burst(ParticleStyle::Soft, item->Pos + glm::vec3(0.0f, look.Height, 0.0f), 1.0f, 0.6f * Hex(), 1.0f,
                  look.Tint, 8, 0.3f);
    }
    if (SceneObject* funnel = item->Funnel.Get()) {
        funnel->Destroy();
    }
    if (SceneObject* cloud = item->Cloud.Get()) {
        cloud->Destroy();
    }
    // A reader may still hold the item, so its references are emptied rather than left pointing at
    // destroyed objects.
    item->Funnel.Reset();
    item->Cloud.Reset();
    _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(index));
    _dirty = true;
}

void LocalWeatherView::End(int id) {
    // Backwards, because RemoveAt erases from the list while the loop is running.
    for (std::size_t i = _items.size(); i-- > 0;) {
        if (_items[i]->Id == id) {
            RemoveAt(i, true);
        }
    }
}

// Changes only the goal: Pos catches up in Advance, and the ring stays at the old place until the
// glide has ended. An unknown id does nothing.
void LocalWeatherView::Move(int id, const CellKey& to) {
    for (const std::shared_ptr<Item>& item : _items) {
        if (item->Id == id) {
            item->Center = to;
            item->Target = Anchor(to);
            _dirty = true;
        }
    }
}

// Two passes. The first drops items whose id and kind are no longer in the state, the second adds
// new ones and overwrites the rest. Without an environment everything is dropped.
void LocalWeatherView::SnapTo(const BattleState& s) {
    _bounds = s.Bounds();
    _hasBounds = true;
    const EnvState* env = s.Env.get();
    for (std::size_t i = _items.size(); i-- > 0;) {
        const Item& item = *_items[i];
        bool kept = false;
        if (env != nullptr) {
            for (const std::shared_ptr<LocalWeather>& w : env->Local) {
                // The kind has to match too, since funnel and cloud are made only in Add. An id
                // that turns from cloud to tornado is removed here and added afresh in the second
                // pass.
                if (w != nullptr && w->Id == item.Id && KindOf(*w) == item.Kind) {
                    kept = true;
                    break;
                }
            }
        }
        if (!kept) {
            RemoveAt(i, false);
        }
    }
    if (env != nullptr) {
        float h = Hex();
        for (const std::shared_ptr<LocalWeather>& w : env->Local) {
            if (w == nullptr) {
                continue;
            }
            auto found = std::find_if(_items.begin(), _items.end(),
                                      [&](const std::shared_ptr<Item>& item) { return item->Id == w->Id; });
            if (found == _items.end()) {
                Add(w->Id, KindOf(*w), w->Center, w->Radius, w->Dir, false);
                continue;
            }
            Item& item = **found;
            item.Center = w->Center;
            item.Radius = std::max(0, w->Radius);
            item.Dir = w->Dir;
            // Setting Pos and Target alike suppresses the glide; the scene objects take up the new
            // position in the next Advance.
            item.Pos = Anchor(w->Center);
            item.Target = item.Pos;
            if (SceneObject* cloud = item.Cloud.Get()) {
                // The radius may have changed, and the cloud's size depends on it. A funnel's size
                // depends on the hex radius alone.
                cloud->Transform().SetLocalScale(glm::vec3((static_cast<float>(item.Radius) + 0.5f) * h * 0.75f));
            }
        }
    }
    // Set even when the list is unchanged, because the bounds that clip the flood surfaces may be
    // new.
    _dirty = true;
}

void LocalWeatherView::Update() {
    Advance(Time::Delta());
}

// Leaves before touching anything if a collaborator is missing; a pending rebuild then stays
// pending.
void LocalWeatherView::Advance(float dt) {
    auto* terrain = static_cast<TerrainView*>(_terrain.Get());
    if (terrain == nullptr || _fx.Get() == nullptr || _rings == nullptr) {
        return;
    }
    // Flood surfaces lie on the column tops and go stale when the terrain changes. Rings are
    // placed from Target alone, so without a flood a new revision needs no rebuild.
    if (terrain->Revision != _terrainRevision &&
        std::any_of(_items.begin(), _items.end(), [](const auto& item) { return item->Kind == "flood"; })) {
        _dirty = true;
    }
    bool moved = false;
    for (const std::shared_ptr<Item>& item : _items) {
        glm::vec3 toTarget = item->Target - item->Pos;
        float distance2 = glm::dot(toTarget, toTarget);
        // Squared distance: closer than 0.01 units counts as arrived. This also keeps the division
        // below away from zero.
        if (distance2 >= 0.0001f) {
            float distance = std::sqrt(distance2);
            float step = GlideSpeed * dt;
            // Snaps to the target instead of overshooting it. With dt 0.02 the step is 0.05, a
            // quarter of the way at distance 0.2.
            item->Pos = step >= distance ? item->Target : item->Pos + toTarget * (step / distance);
            moved = true;
        }
        if (SceneObject* funnel = item->Funnel.Get()) {
            funnel->Transform().SetPosition(item->Pos);
            glm::quat turn = glm::angleAxis(glm::radians(FunnelTurn * dt), glm::vec3(0.0f, 1.0f, 0.0f));
            funnel->Transform().SetRotation(turn * funnel->Transform().Rotation());
        }
        // Done every frame and not just while gliding, as SnapTo moves Pos without moving the
        // cloud object.
        PlaceCloud(*item);
    }
    // The frame that ends a glide still counts as moved, so the rebuild comes one frame later. One
    // gliding item holds back the marks of all.
    if (_dirty && !moved) {
        RebuildRings();
    }
    // Has to follow the rebuild: after the last item is removed, that rebuild is what clears its
    // ring.
    if (_items.empty()) {
        return;
    }
    // The fraction of a step is carried over to later frames. At dt 0.016 each frame adds 0.16, so
    // a step falls due every six or seven frames; a long frame may owe several at once.
    _carry += StepRate * dt;
    int n = static_cast<int>(_carry);
    _carry -= static_cast<float>(n);
    auto clouds = static_cast<int>(
        std::count_if(_items.begin(), _items.end(), [](const auto& item) { return item->Kind == "cloud"; }));
    // Raindrops per cloud and step: the budget is split over ten steps a second and all clouds. A
    // budget of 240 gives 24 to a single cloud and 8 to each of three. The lower bound of 8 holds
    // even when many clouds then exceed the budget, and the inner max avoids dividing by zero when
    // there are none.
    int share = std::clamp(FxQuality::RainParticles() / std::max(10, 10 * clouds), 8, 24);
    if (n < 1) {
        return;
    }
    for (const std::shared_ptr<Item>& item : _items) {
        Emit(*item, item->Kind == "cloud" ? n * share : n);
    }
}

void LocalWeatherView::PlaceCloud(const Item& item) {
    if (SceneObject* cloud = item.Cloud.Get()) {
        cloud->Transform().SetPosition(item.Pos + glm::vec3(0.0f, LookOf(item.Kind).Height, 0.0f));
    }
}

// Rebuilds the marks of all items from scratch. It places them by Target, which matches Pos
// closely as Advance calls it only when nothing glides.
void LocalWeatherView::RebuildRings() {
    _dirty = false;
    _builder->Clear();
    _waterBuilder->Clear();
    auto* terrain = static_cast<TerrainView*>(_terrain.Get());
    float h = Hex();
    for (const std::shared_ptr<Item>& item : _items) {
        if (item->Kind == "flood") {
            AddFloodSurface(*item);
        }
        KindLook look = LookOf(item->Kind);
        glm::vec3 centre = item->Target + glm::vec3(0.0f, 0.06f, 0.0f);
        // With a hex of 0.5 and radius 1 this is 0.5 * 1.5 * 1.73, about 1.3 units.
        float outer = h * (static_cast<float>(item->Radius) + 0.5f) * 1.73f;
        Color32 tint{ToByte(look.Tint.R), ToByte(look.Tint.G), ToByte(look.Tint.B), 200};
        _builder->Ring(centre, outer, 0.14f * h, 40, tint);
        if (item->Kind == "tornado" && item->Dir >= 0 && terrain != nullptr && terrain->Layout().has_value()) {
            glm::vec3 o = EnvV3View::DirOffset(*terrain->Layout(), item->Center, item->Dir);
            // Lies 0.01 above the ring so that the two don't share a plane, and is longer than the
            // ring's outer radius so that its head shows outside.
            _builder->Arrow(centre + glm::vec3(0.0f, 0.01f, 0.0f), o, outer + 0.6f * glm::length(o), 0.24f * h,
                            TornadoArrow);
        }
    }
    _builder->BuildInto(*_rings);
    _waterBuilder->BuildInto(*_flood);
    _flood->RecalculateNormals();
    if (terrain != nullptr) {
        // Recorded only here, so Advance keeps asking for a rebuild until one has really happened.
        _terrainRevision = terrain->Revision;
    }
}

// Adds a water hexagon on top of every column within the item's radius that lies inside the
// bounds. Adds nothing before the first SnapTo, as the bounds are unknown until then.
void LocalWeatherView::AddFloodSurface(const Item& item) {
    auto* terrain = static_cast<TerrainView*>(_terrain.Get());
    if (!_hasBounds || terrain == nullptr || !terrain->Layout().has_value()) {
        return;
    }
    const HexLayout& layout = *terrain->Layout();
    float h = Hex();
    int radius = item.Radius;
    for (int dq = -radius; dq <= radius; ++dq) {
        for (int dr = -radius; dr <= radius; ++dr) {
            int q = item.Center.Q + dq;
            int r = item.Center.R + dr;
            // The loops span a square of axial offsets; the distance test cuts it to a hexagon. At
            // radius 1 that keeps 7 of 9 columns.
            if (HexCoord::Distance(q, r, item.Center.Q, item.Center.R) > radius ||
                !BoundsMath::ContainsColumn(_bounds, q, r)) {
                continue;
            }
            // Searches down from the top of the map, not from the item's layer, so the water lies
            // on the highest solid cell of the column. A column with no solid cell gets none.
            std::optional<int32_t> top =
                SurfaceQuery::FirstSolidAtOrBelow(terrain->Grid(), q, r, _bounds.MaxLayer, _bounds.MinLayer);
            if (!top.has_value()) {
                continue;
            }
            glm::vec3 face = WorldSpace::TopFace(layout, {q, r, *top});
            // Slightly smaller than the hex, which leaves a thin gap between neighbours. The rim
            // lies 0.01 higher so that it isn't in the fill's plane.
            _waterBuilder->Fill(face + glm::vec3(0.0f, 0.08f, 0.0f), 0.98f * h, FloodFill);
            _waterBuilder->Outline(face + glm::vec3(0.0f, 0.09f, 0.0f), 0.96f * h, 0.035f * h, FloodRim);
        }
    }
}

// For a cloud count is raindrops, for other kinds steps; Advance has already multiplied by the
// share.
void LocalWeatherView::Emit(Item& item, int count) {
    auto* fx = static_cast<ParticleFx*>(_fx.Get());
    if (fx == nullptr) {
        return;
    }
    float h = Hex();
    KindLook look = LookOf(item.Kind);
    float spread = h * (static_cast<float>(item.Radius) + 0.5f) * 1.5f;
    for (int i = 0; i < count; ++i) {
        glm::vec2 u = Random::InsideUnitCircle();
        glm::vec3 p = item.Pos + glm::vec3(spread * u.x, look.Height, spread * u.y);
        if (item.Kind == "cloud") {
            // One puff of cloud for every twelve drops, starting with the first: 24 drops bring
            // two puffs, 8 bring one.
            if (i % 12 == 0) {
                float rise = Random::Range(0.0f, 0.5f);
                fx->Emit(ParticleStyle::Soft, p + glm::vec3(0.0f, rise, 0.0f), glm::vec3(0.0f), 0.9f * h, 1.4f,
                         look.Tint, 1, 0.0f);
            }
            // Staggers the starting heights so that the drops of one step don't fall as a flat
            // sheet.
            float drop = Random::Range(0.0f, 1.2f);
            fx->Emit(ParticleStyle::Streak, p - glm::vec3(0.0f, drop, 0.0f), {0.0f, -6.5f, 0.0f}, 0.16f * h, 1.1f,
                     Raindrop, 1, 0.0f);
        } else if (item.Kind == "flood") {
            // Droplets start close to the water, at 0.18 above the anchor instead of the look's
            // height.
            glm::vec3 at{item.Pos.x + spread * u.x, item.Pos.y + 0.18f, item.Pos.z + spread * u.y};
            fx->Emit(ParticleStyle::Heavy, at, {0.0f, 0.5f, 0.0f}, 0.08f * h, 0.65f, FloodDroplet, 1, 0.0f);
        } else if (item.Kind == "dirtcloud") {
            fx->Emit(ParticleStyle::Soft, p, glm::vec3(0.0f), 1.1f * h, 1.6f, look.Tint, 1, 0.0f);
        } else if (item.Kind == "tornado") {
            // The swirl places its particles around the axis itself, so p plays no part.
            Swirl(item);
        } else {
            // Fog, smoke, quake, lightning and unknown kinds: each step gives one low and one high
            // particle, which together fill a bank up to 1.8 units above the look's height.
            float low = Random::Range(0.0f, 0.8f);
            fx->Emit(ParticleStyle::Soft, p + glm::vec3(0.0f, low, 0.0f), {0.0f, 0.05f, 0.0f}, 1.6f * h, 2.6f,
                     look.Tint, 1, 0.0f);
            float high = Random::Range(0.8f, 1.8f);
            fx->Emit(ParticleStyle::Soft, p + glm::vec3(0.0f, high, 0.0f), {0.0f, 0.03f, 0.0f}, 1.3f * h, 2.4f,
                     look.Tint, 1, 0.0f);
        }
    }
}

// Relies on Emit having checked the particle system. Spin lives in the item, so each call
// continues the turn where the last one stopped.
void LocalWeatherView::Swirl(Item& item) {
    auto* fx = static_cast<ParticleFx*>(_fx.Get());
    float h = Hex();
    Color tint = LookOf(item.Kind).Tint;
    item.Spin += 2.4f;
    for (int j = 0; j < 6; ++j) {
        float y = Random::Range(0.0f, 3.6f);
        // Steps of 2.09 radians are about a third of a turn, so the six particles form three arms
        // of two: j = 3 adds 6.27, nearly a full circle, and lands on the arm of j = 0. The height
        // term twists the arms into spirals.
        float theta = 1.7f * y + 2.09f * static_cast<float>(j) + item.Spin;
        float c = (0.15f + 0.32f * y) * h;
        glm::vec3 at{item.Pos.x + c * std::cos(theta), item.Pos.y + y, item.Pos.z + c * std::sin(theta)};
        // At right angles to the radius, so the dust circles the axis while rising.
        glm::vec3 velocity{-3.0f * std::sin(theta), 1.2f, 3.0f * std::cos(theta)};
        fx->Emit(ParticleStyle::Soft, at, velocity, (0.3f + 0.12f * y) * h, 0.6f, tint, 1, 0.0f);
    }
    if (Random::Value() < 0.4f) {
        // The sphere adds at most 2 downward against 2.5 upward, so debris leaves with an upward
        // speed of 0.5 to 4.5.
        glm::vec3 kick = 2.0f * Random::OnUnitSphere() + glm::vec3(0.0f, 2.5f, 0.0f);
        fx->Emit(ParticleStyle::Heavy, item.Pos + glm::vec3(0.0f, 0.2f, 0.0f), kick, 0.08f * h, 0.9f, Debris, 1, 0.0f);
    }
}

// Gives up this view's shares of the meshes. With _rings empty, a later Advance returns at once.
void LocalWeatherView::OnDestroy() {
    _rings.reset();
    _flood.reset();
    _funnel.reset();
    _cloud.reset();
}

}  // namespace tarvik
