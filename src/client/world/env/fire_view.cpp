/*
 * Turns the mirrored fires and hazards into a list of flame points and feeds particles to the
 * nearest ones. Update rebuilds the list when the environment's fire revision moves, measures each
 * point's distance to the camera, and hands the closest points, up to the quality limit, to Emit.
 * Four parallel arrays hold position, size, distance and a picked flag, and the first _count
 * entries of them are live. Emission is timed by a fractional carry, so its rate does not depend
 * on the frame rate.
 */
#include "client/world/env/fire_view.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/geometric.hpp>

#include "client/world/camera/camera_rig.h"
#include "client/world/env/env_view.h"
#include "client/world/env/fire_lean.h"
#include "client/world/env/prop_view.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/terrain_view.h"
#include "core/hex/hex_coord.h"
#include "core/terrain/fire_grid.h"
#include "core/terrain/map_object.h"
#include "core/terrain/overlay_cell.h"
#include "host/app/time.h"
#include "host/math/random.h"
#include "host/render/cameras/camera.h"

namespace tarvik {

namespace {

constexpr size_t InitialPositions = 64;
// Smoke and sparks are rolled once per Emit call, not once per flame.
constexpr float SmokeChance = 0.25f;
constexpr float SparkChance = 0.15f;
const Color SmokeColor{0.2f, 0.18f, 0.18f, 0.45f};
const Color SparkColor{1.0f, 0.6f, 0.2f, 1.0f};
// Flame sizes by what burns, how much burning is left and how crowded the blaze is.
constexpr float CrownSize = 1.5f;
constexpr float SolidSize = 1.0f;
constexpr float OpenSurfaceSize = 0.85f;
constexpr float DyingShare = 0.8f;
constexpr float PerPhaseLeft = 0.1f;
constexpr int PhasesCounted = 4;
constexpr float PerBurningNeighbour = 0.07f;

// Burning cells of the same layer around a cell.
int BurningNeighbours(const FireGrid& fire, const CellKey& k) {
    // The layer is kept, so fires directly above or below do not make a blaze look bigger.
    int count = 0;
    for (int direction = 0; direction < HexCoord::DirectionCount; ++direction) {
        HexCoord n = HexCoord(k.Q, k.R).Neighbor(direction);
        count += fire.Contains(CellKey(n.Q, n.R, k.Layer)) ? 1 : 0;
    }
    return count;
}

}  // namespace

float FireView::FlameSize(bool crown, bool solid, int burnLeft, int burningNeighbours) {
    const float base = crown ? CrownSize : solid ? SolidSize : OpenSurfaceSize;
    // Two phases left is the neutral point: 0 gives 0.8, 2 gives 1.0, and 4 or more gives 1.2.
    const float left = DyingShare + PerPhaseLeft * static_cast<float>(std::clamp(burnLeft, 0, PhasesCounted));
    const float blaze = 1.0f + PerBurningNeighbour * static_cast<float>(std::clamp(burningNeighbours, 0, 6));
    // A solid cell with 2 phases left and 3 burning neighbours gives 1.0 * 1.0 * 1.21 = 1.21
    // before the clamp.
    return std::clamp(base * left * blaze, MinSize, MaxSize);
}

FireView::FireView() {
    _pos.resize(InitialPositions);
    _size.resize(InitialPositions);
    _dist.resize(InitialPositions);
    _picked.resize(InitialPositions);
}

FireView::~FireView() = default;

void FireView::Init(EnvView& env, TerrainView& terrain, ParticleFx* fx, CameraRig* rig) {
    _env = &env;
    _terrain = &terrain;
    _fx = fx != nullptr ? Ref<Behaviour>(fx) : Ref<Behaviour>();
    _rig = rig != nullptr ? Ref<Behaviour>(rig) : Ref<Behaviour>();
    // Revisions start at 0 and grow, so -1 matches none of them and the next Update rebuilds for
    // the new environment.
    _seen = -1;
}

void FireView::Add(glm::vec3 p, float size) {
    // The vector size is capacity and _count is the fill level: the 65th point grows the arrays
    // from 64 to 128. All four must grow together, because Update uses one index for them all.
    if (static_cast<size_t>(_count) == _pos.size()) {
        size_t length = std::max(_pos.size() * 2, InitialPositions);
        _pos.resize(length);
        _size.resize(length);
        _dist.resize(length);
        _picked.resize(length);
    }
    _pos[static_cast<size_t>(_count)] = p;
    _size[static_cast<size_t>(_count)] = size;
    ++_count;
}

void FireView::Rebuild() {
    const auto* env = static_cast<const EnvView*>(_env.Get());
    const auto* terrain = static_cast<const TerrainView*>(_terrain.Get());
    // Returning before _seen is stored leaves the rebuild pending until the layout exists.
    if (env == nullptr || terrain == nullptr || !terrain->Layout().has_value()) {
        return;
    }
    const HexLayout& layout = *terrain->Layout();
    _seen = env->FireRevision();
    // Resetting the count drops the old points but keeps the arrays for reuse.
    _count = 0;
    const FireGrid& fire = env->Fire();
    for (const auto& entry : fire.Cells()) {
        const CellKey& k = entry.Key;
        const int left = entry.Cell.BurnLeft;
        const int around = BurningNeighbours(fire, k);
        // Solid ground is tested first, so a burning solid cell flames from its centre whatever
        // overlay it has.
        if (terrain->Grid().IsSolid(k)) {
            Add(WorldSpace::CellCenter(layout, k), FlameSize(false, true, left, around));
        } else if (std::optional<OverlayCell> leaf = env->Overlay().TryGet(k);
                   leaf.has_value() && OverlayKinds::IsLeafy(leaf->Kind)) {
            // Flames lick up through a burning crown from where it is drawn; from the cell centre they would rise
            // and die inside the opaque crown of a tree.
            float r = WorldSpace::HexRadius(layout);
            Add(PropView::CrownCenter(layout, k, env->Objects().Get(leaf->ObjectId)) + glm::vec3(0.0f, 0.4f * r, 0.0f),
                FlameSize(true, false, left, around));
        } else {
            // A burning surface in an open cell flames on the cell's floor.
            Add(WorldSpace::ToScene(layout.ColumnPoint(k.Q, k.R, layout.CellBottomY(k.Layer))),
                FlameSize(false, false, left, around));
        }
    }
    // Hazards carry no burn time or neighbours, so they take Add's default size. A hazard on a
    // burning cell adds a second point.
    for (const CellKey& cell : env->HazardCells()) {
        Add(WorldSpace::TopFace(layout, cell));
    }
}

void FireView::Update() {
    const auto* env = static_cast<const EnvView*>(_env.Get());
    const auto* terrain = static_cast<const TerrainView*>(_terrain.Get());
    if (env == nullptr || terrain == nullptr || !terrain->Layout().has_value() || !_fx) {
        return;
    }
    if (_seen != env->FireRevision()) {
        Rebuild();
    }
    // Leaving before the carry is advanced means that time without fires saves up no burst for the
    // next one.
    if (_count == 0) {
        return;
    }
    // Without a camera, distances are measured from the scene origin, so flames still appear.
    glm::vec3 eye{0.0f};
    if (const auto* rig = static_cast<const CameraRig*>(_rig.Get())) {
        if (const Camera* camera = rig->Camera()) {
            eye = camera->Transform().Position();
        }
    }
    // Distances are refreshed here because the camera can move while the fires stay the same.
    // Squared lengths rank the same as true ones and spare the root.
    for (int i = 0; i < _count; ++i) {
        glm::vec3 d = _pos[static_cast<size_t>(i)] - eye;
        _dist[static_cast<size_t>(i)] = glm::dot(d, d);
        _picked[static_cast<size_t>(i)] = 0;
    }
    float r = WorldSpace::HexRadius(*terrain->Layout());
    // Whole flames are emitted and the fraction waits. At 0.4 flames a frame the carry runs 0.4,
    // 0.8, 1.2: two frames emit nothing, the third emits one and keeps 0.2.
    _carry += Time::Delta() * FlamesPerSecond;
    float whole = std::floor(_carry);
    _carry -= whole;
    auto n = static_cast<int>(whole);
    if (n == 0) {
        return;
    }
    // The limit counts points, not particles: each chosen point gets the full n flames.
    int emitters = std::min(_count, FxQuality::FireEmitters());
    for (int chosen = 0; chosen < emitters; ++chosen) {
        int best = -1;
        // Each pass takes the nearest point not yet picked, which avoids sorting the whole list
        // for a few emitters. The strict comparison lets the earlier point win a tie.
        for (int i = 0; i < _count; ++i) {
            if (_picked[static_cast<size_t>(i)] == 0 &&
                (best < 0 || _dist[static_cast<size_t>(i)] < _dist[static_cast<size_t>(best)])) {
                best = i;
            }
        }
        if (best < 0) {
            break;
        }
        _picked[static_cast<size_t>(best)] = 1;
        Emit(_pos[static_cast<size_t>(best)], r, n, _size[static_cast<size_t>(best)]);
    }
}

void FireView::Emit(glm::vec3 p, float r, int count, float size) {
    auto* fx = static_cast<ParticleFx*>(_fx.Get());
    if (fx == nullptr) {
        return;
    }
    // A bigger fire has bigger tongues that climb faster and live a little longer, over a wider base.
    const float climb = std::sqrt(size);
    // Width stops growing at size 1.5 while climb goes on: size 2.25 gives a climb of 1.5 and a
    // spread of 0.75 r.
    const float spread = 0.5f * r * std::min(size, 1.5f);
    for (int i = 0; i < count; ++i) {
        glm::vec2 u = Random::InsideUnitCircle();
        float v = std::clamp(Random::Value(), 0.0f, 1.0f);
        float rise = Random::Range(0.7f, 1.4f) * climb;
        glm::vec3 at{p.x + spread * u.x, p.y, p.z + spread * u.y};
        // One random value moves green and blue together, so colours run from deep orange (0.35,
        // 0.05) to yellow (0.85, 0.30) and never stray off that line.
        Color colour{1.0f, 0.35f + 0.5f * v, 0.05f + 0.25f * v, 0.9f};
        fx->Emit(ParticleStyle::Glow, at, {FireLean::X, rise, FireLean::Z}, 0.28f * r * size, 0.55f * climb, colour, 1,
                 0.0f);
    }
    // Smoke starts above the base by an amount that scales with the fire's size, so it leaves from
    // higher up a larger flame.
    if (Random::Value() < SmokeChance) {
        fx->Emit(ParticleStyle::Soft, p + glm::vec3(0.0f, 0.4f * r * size, 0.0f),
                 {1.5f * FireLean::X, 0.6f * climb, 1.5f * FireLean::Z}, 0.45f * r * size, 1.6f, SmokeColor, 1, 0.0f);
    }
    if (Random::Value() < SparkChance) {
        // Sparks get their own small sideways drift and ignore FireLean, so wind does not bend
        // them.
        float sx = Random::Range(-0.3f, 0.3f);
        float sz = Random::Range(-0.3f, 0.3f);
        fx->Emit(ParticleStyle::Glow, p, {sx, 1.8f, sz}, 0.06f * r, 1.2f, SparkColor, 1, 0.0f);
    }
}

}  // namespace tarvik
