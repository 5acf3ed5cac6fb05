// The environment stage of the event applier: fire, water, sea level, weather, lightning, quakes, trees, foliage,
// loose material and the pushes of the world phase.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/env/env_view.h"
#include "client/world/env/sea_view.h"
#include "client/world/env/weather_view.h"
#include "client/world/fx/cell_motion_fx.h"
#include "client/world/fx/floating_text_feed.h"
#include "client/world/fx/line_fx.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/fx/particle_style.h"
#include "client/world/overlays/forecast_view.h"
#include "client/world/playback/event_applier.h"
#include "client/world/playback/event_applier_parts.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/contracts/action_resolved.h"
#include "core/env/state/env_name_tables.h"
#include "core/hex/hex_coord.h"
#include "core/terrain/surface_query.h"
#include "host/math/random.h"

namespace tarvik {

using namespace EventApplierParts;

namespace {

constexpr Color FoliageBits{0.35f, 0.65f, 0.25f, 0.9f};
constexpr Color TransformFlash{1.0f, 0.6f, 0.3f, 1.0f};
constexpr Color FireSpark{1.0f, 0.5f, 0.1f, 1.0f};
constexpr Color ChainBolt{0.7f, 0.85f, 1.0f, 1.0f};
constexpr Color ErodedDust{0.6f, 0.5f, 0.35f, 0.8f};
constexpr Color ExtinguishedSmoke{0.9f, 0.9f, 0.92f, 0.5f};
constexpr Color StrikeOuter{0.85f, 0.92f, 1.0f, 1.0f};
constexpr Color StrikeInner{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color StrikeRing{0.8f, 0.9f, 1.0f, 0.9f};
constexpr Color StrikeSparks{0.8f, 0.9f, 1.0f, 1.0f};
constexpr Color QuakeText{1.0f, 0.7f, 0.3f, 1.0f};
constexpr Color QuakeRingLow{1.0f, 0.66f, 0.32f, 0.95f};
constexpr Color QuakeRingHigh{1.0f, 0.72f, 0.4f, 0.65f};
constexpr Color QuakeDust{0.7f, 0.58f, 0.44f, 0.7f};
constexpr Color BurnOutSmoke{0.3f, 0.3f, 0.3f, 0.55f};
constexpr Color BurnOutFlash{1.0f, 0.4f, 0.1f, 1.0f};
constexpr Color PouredDrops{0.55f, 0.8f, 1.0f, 0.8f};
constexpr Color SpilledDrops{0.6f, 0.85f, 1.0f, 0.7f};
constexpr Color BurnSparks{1.0f, 0.42f, 0.12f, 0.9f};
constexpr Color DrownSplash{0.55f, 0.85f, 1.0f, 0.8f};
constexpr Color ShockSparks{1.0f, 0.85f, 0.35f, 1.0f};
/// Height above the target where a lightning bolt starts, in scene units.
constexpr float BoltHeight = 14.0f;
/// Quake radius in hexes to a world radius: (radius + 0.5) hexes of this many hex radii.
constexpr float QuakeSpan = 1.73f;

}  // namespace

// Picks the reaction by the event's kind. The result tells whether the kind belongs to this stage,
// not whether something was drawn: a known kind with no cell, or whose view is absent, still
// returns true. Cells and views are optional, so each branch tests them before use. A new kind
// needs its own branch here, otherwise it falls through to false.
bool EventApplier::ShowEnv(const EffectEvent& e) {
    const std::string_view kind = KindOf(e);
    const std::string_view detail = DetailOf(e);
    const float h = Hex();
    EnvView* env = _w.Env();
    if (kind == "TankPushed" || kind == "TankSlid") {
        StartSlide(e, false);
    } else if (kind == "TankBlown") {
        StartSlide(e, true);
    } else if (kind == "FoliageDestroyed") {
        if (e.Cell.has_value()) {
            if (env != nullptr) {
                env->RemoveOverlay(*e.Cell);
            }
            Burst(_w, ParticleStyle::Heavy, Center(*e.Cell), 1.8f, 0.1f * h, 1.0f, FoliageBits, 8, 0.5f);
        }
    } else if (kind == "TreeFelled") {
        if (e.Cell.has_value()) {
            if (CellMotionFx* motion = _w.Motion()) {
                motion->Topple(*e.Cell, e.Amount, EventDetail::TrunkLayers(detail), 0.6f);
            }
        }
    } else if (kind == "WeatherChanged") {
        // An unknown sky name parses as clear, so such an event shows a clear sky instead of being
        // ignored.
        const Sky sky = EventDetail::ParseSky(detail);
        if (WeatherView* weather = _w.Weather()) {
            weather->SetSky(sky, true);
            // Only the three rainy skies set the wetness; a change to another sky leaves it as it
            // is here.
            if (sky == Sky::Rain || sky == Sky::Downpour || sky == Sky::Storm) {
                weather->SetWet(1.0f, true);
            }
        }
    } else if (kind == "CellTransformed") {
        if (e.Cell.has_value()) {
            // With a detail "a>b" the new material is b; without a mark the whole text is the
            // material. An empty detail gives none, and Transform then does nothing. The amount is
            // passed as durability, where 0 means the catalogue's value.
            Transform(*e.Cell, EventDetail::After(detail), e.Amount, TransformFlash);
        }
    } else if (kind == "GranularMoved") {
        MoveCell(e, false, 0.3f);
    } else if (kind == "BoulderRolled") {
        MoveCell(e, true, 0.35f);
    } else if (kind == "LightningStruck") {
        if (e.Cell.has_value()) {
            Strike(e);
        }
    } else if (kind == "SeaLevelChanged") {
        if (env != nullptr && env->Sea() != nullptr) {
            env->Sea()->SetLevel(e.Amount, true);
            env->Sea()->SetGhost(std::nullopt);
        }
    } else if (kind == "FireIgnited") {
        if (e.Cell.has_value()) {
            if (env != nullptr) {
                // Every detail other than "surface" counts as a material fire, an empty one
                // included.
                env->SetFire(*e.Cell, e.Amount, detail == "surface" ? FireKind::Surface : FireKind::Material, e.Seat);
            }
            Burst(_w, ParticleStyle::Glow, Center(*e.Cell), 2.0f, 0.15f * h, 0.6f, FireSpark, 10, 0.5f);
        }
    } else if (kind == "WaterSpilled" || kind == "WaterPoured") {
        Water(e);
    } else if (kind == "CellBurnedOut") {
        if (e.Cell.has_value()) {
            BurnOut(*e.Cell, detail);
        }
    } else if (kind == "QuakeStruck") {
        if (e.Cell.has_value()) {
            Quake(*e.Cell, e.Amount, detail == "aftershock", detail == "quakeShell");
        }
    } else if (kind == "LightningChained") {
        if (e.Cell.has_value() && e.ToCell.has_value()) {
            // A chained bolt needs both ends, hence the test of both cells above; it runs from
            // centre to centre, unlike a strike, which comes down from the sky.
            if (LineFx* lines = _w.Lines()) {
                lines->Bolt(Center(*e.Cell), Center(*e.ToCell), ChainBolt, 0.06f * h, 0.5f, 0.25f * h);
            }
        }
    } else if (kind == "CellEroded") {
        if (e.Cell.has_value()) {
            if (TerrainView* terrain = _w.Terrain()) {
                terrain->DamageCell(*e.Cell, e.Amount);
            }
            Burst(_w, ParticleStyle::Heavy, Center(*e.Cell), 1.0f, 0.1f * h, 0.6f, ErodedDust, 5, 0.5f);
        }
    } else if (kind == "FireExtinguished") {
        if (e.Cell.has_value()) {
            if (env != nullptr) {
                env->ClearFire(*e.Cell);
            }
            Burst(_w, ParticleStyle::Soft, Center(*e.Cell), 0.8f, 0.4f * h, 1.2f, ExtinguishedSmoke, 5, 0.5f);
        }
    } else if (kind == "ForecastUpdated" || kind == "EventsTrimmed" || kind == "FireSpread" ||
               kind == "WorldPhaseStarted") {
        // Nothing to show; the forecast and the fire front are snapped when the playback completes.
    } else {
        return false;
    }
    return true;
}

// Aims at the tank when the event names a seat with a view, else at the top of the cell. The cell
// is read without a test in that second case, so the caller must have made sure that it is there,
// as ShowEnv does.
void EventApplier::Strike(const EffectEvent& e) {
    const float h = Hex();
    TankView* tank = e.Seat >= 0 ? TankOf(e.Seat) : nullptr;
    const glm::vec3 target = tank != nullptr ? tank->Center() : TopFace(*e.Cell);
    const float ox = Random::Range(-1.5f, 1.5f);
    const float oz = Random::Range(-1.5f, 1.5f);
    // The start lies 14 units up and up to 1.5 units aside on both ground axes, so bolts come down
    // at a varying slant. Both bolts below share these ends, which keeps the thin bright one
    // inside the wide one.
    const glm::vec3 start = target + glm::vec3(ox, BoltHeight, oz);
    if (LineFx* lines = _w.Lines()) {
        lines->Bolt(start, target, StrikeOuter, 0.14f * h, 0.45f, 1.2f);
        lines->Bolt(start, target, StrikeInner, 0.05f * h, 0.3f, 0.9f);
    }
    if (WeatherView* weather = _w.Weather()) {
        weather->Flash(0.6f);
    }
    Ring(_w, target, 0.1f, 1.5f * h, StrikeRing, 0.4f);
    Burst(_w, ParticleStyle::Glow, target, 4.0f, 0.08f * h, 0.5f, StrikeSparks, 18, 0.5f);
    if (CameraRig* rig = _w.Rig()) {
        rig->Shake(0.06f, 0.25f);
    }
}

// Finds the ground under the epicentre first, since the text, rings, cracks and dust are all
// placed relative to that one point. An aftershock gets a weaker shake and half as many long
// cracks; only a shell quake also moves the camera focus.
void EventApplier::Quake(const CellKey& epicentre, int radius, bool aftershock, bool shell) {
    const float h = Hex();
    const int minLayer = _w.Bounds().MinLayer;
    const TerrainView* terrain = _w.Terrain();
    std::optional<int32_t> layer;
    if (terrain != nullptr) {
        // Looks downwards from the epicentre's layer, so an epicentre at layer 5 over ground at
        // layer 3 settles on 3. Only when nothing solid is found that way is the column's top
        // solid asked for.
        layer = SurfaceQuery::FirstSolidAtOrBelow(terrain->Grid(), epicentre.Q, epicentre.R, epicentre.Layer, minLayer);
        if (!layer.has_value()) {
            layer = ForecastView::TopSolid(terrain->Grid(), _w.Bounds(), epicentre.Q, epicentre.R);
        }
    }
    const HexLayout& layout = _w.Layout();
    // With no terrain view or an empty column the lowest layer stands in, so the effects still
    // have a place. The max keeps the surface from falling below the bounds.
    const int surface = std::max(minLayer, layer.value_or(minLayer));
    const glm::vec3 centre =
        WorldSpace::ToScene(layout.ColumnPoint(epicentre.Q, epicentre.R, layout.CellTopY(surface)));
    CameraRig* rig = _w.Rig();
    if (shell && rig != nullptr) {
        rig->SetFocus(centre + Up * 0.4f, false);
    }
    if (_w.Feed != nullptr) {
        _w.Feed->Add(centre + Up * h, Loc::T("popup.earthquake"), QuakeText);
    }
    // The half hex carries the edge past the centres of the outermost cells: radius 2 with a hex
    // radius of 1 gives 2.5 * 1.73 = 4.325 units. The terrain effect, both rings and the long
    // cracks all scale with this value, so they stay matched.
    const float reach = (static_cast<float>(radius) + 0.5f) * h * QuakeSpan;
    if (TerrainView* view = _w.Terrain()) {
        view->ShowQuake(centre, reach, aftershock);
    }
    if (rig != nullptr) {
        if (aftershock) {
            rig->Shake(0.15f, 0.5f);
        } else {
            rig->Shake(0.3f, 0.9f);
        }
    }
    Ring(_w, centre + Up * 0.12f, 0.2f, reach, QuakeRingLow, 1.6f);
    Ring(_w, centre + Up * (0.8f * h), 0.4f * h, 0.75f * reach, QuakeRingHigh, 1.3f);
    const int cracks = aftershock ? 3 : 6;
    if (LineFx* lines = _w.Lines()) {
        for (int i = 0; i < cracks; ++i) {
            const float jitter = Random::Range(-20.0f, 20.0f);
            // Six cracks stand 60 degrees apart and three stand 120 apart. With at most 20 degrees
            // of jitter each way, neighbours keep at least 20 degrees between them and never
            // cross.
            const float degrees = static_cast<float>(i * 360) / static_cast<float>(cracks) + jitter;
            const float a = degrees * std::numbers::pi_v<float> / 180.0f;
            // At 0.5 to 0.9 of the reach, each crack ends inside the low ring's final radius.
            const float k = Random::Range(0.5f, 0.9f);
            // Both ends are lifted a little, because the centre lies exactly in the plane of the
            // top face and the line would otherwise coincide with it.
            const glm::vec3 from = centre + Up * 0.06f;
            const glm::vec3 to = centre + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * reach * k + Up * 0.06f;
            lines->Crack(from, to, 3.0f, 0.1f * h);
        }
    }
    Burst(_w, ParticleStyle::Soft, centre + Up * 0.35f, 3.0f, 0.7f * h, 1.8f, QuakeDust, 24, 0.2f);
    QuakeSurfaceCracks(epicentre, radius, aftershock);
}

// Adds one short crack to each suitable cell near the epicentre, on top of the long ones drawn by
// Quake. A negative radius, or a missing terrain or line view, draws nothing.
void EventApplier::QuakeSurfaceCracks(const CellKey& epicentre, int radius, bool aftershock) {
    const TerrainView* terrain = _w.Terrain();
    LineFx* lines = _w.Lines();
    if (radius < 0 || terrain == nullptr || lines == nullptr) {
        return;
    }
    const float h = Hex();
    // However large the quake, only cells up to two steps away are visited, which bounds the grid
    // lookups.
    const int reach = std::min(radius, 2);
    const int most = aftershock ? 4 : 10;
    const int minLayer = _w.Bounds().MinLayer;
    const TerrainGrid& grid = terrain->Grid();
    // Counts cracks drawn, not cells visited, so skipped cells do not use up the limit.
    int drawn = 0;
    for (int dq = -reach; dq <= reach && drawn < most; ++dq) {
        for (int dr = -reach; dr <= reach && drawn < most; ++dr) {
            // The two loops span a square of offsets; this test cuts it to a hexagon. At reach 2
            // that keeps 19 of 25 offsets, dropping for example (2, 2), which is four steps away.
            if (HexCoord::Distance(0, 0, dq, dr) > reach) {
                continue;
            }
            const int q = epicentre.Q + dq;
            const int r = epicentre.R + dr;
            const std::optional<int32_t> layer =
                SurfaceQuery::FirstSolidAtOrBelow(grid, q, r, epicentre.Layer + 1, minLayer);
            if (!layer.has_value()) {
                continue;
            }
            const CellKey cell(q, r, *layer);
            const std::optional<TerrainCell> found = grid.TryGet(cell);
            // Cells that belong to an object are left out, and so are cells with a solid one
            // directly above, where the crack would be hidden.
            if (!found.has_value() || found->ObjectId != 0 || grid.IsSolid(cell.Up(1))) {
                continue;
            }
            const float b = Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
            const glm::vec3 mid = TopFace(cell) + Up * 0.08f;
            // Half the crack's length, laid out both ways from the middle. At 0.48 hex radii it
            // stays within the face whatever the angle, as a hexagon's edges are about 0.87 radii
            // from its centre.
            const glm::vec3 half = glm::vec3(std::cos(b), 0.0f, std::sin(b)) * (0.48f * h);
            lines->Crack(mid - half, mid + half, 3.0f, 0.12f * h);
            drawn += 1;
        }
    }
}

// Ends the fire and then takes one of three ways: leafy overlay removed, cell changed to another
// material, or cell emptied. The fire and the smoke are handled in all three.
void EventApplier::BurnOut(const CellKey& cell, std::string_view detail) {
    EnvView* env = _w.Env();
    if (env != nullptr) {
        env->ClearFire(cell);
    }
    Burst(_w, ParticleStyle::Soft, Center(cell), 0.8f, 0.4f * Hex(), 1.4f, BurnOutSmoke, 6, 0.5f);
    // Tested before the detail is looked at: when foliage burned, only the overlay goes and the
    // terrain cell stays, whatever the detail says.
    if (env != nullptr && env->Overlay().IsLeafy(cell)) {
        env->RemoveOverlay(cell);
        return;
    }
    if (const std::optional<std::string_view> after = EventDetail::After(detail);
        after.has_value() && !after->empty()) {
        // Reached with "a>b" (b is set) or a plain "b". A detail "a>" yields an empty text and
        // goes on to the removal below, as an empty detail does. Durability 0 takes the
        // catalogue's.
        Transform(cell, after, 0, BurnOutFlash);
        return;
    }
    if (TerrainView* terrain = _w.Terrain()) {
        // No material means that the cell is emptied. The terrain is changed before the
        // environment view is told, so that view can already see the new state.
        terrain->SetCell(cell, std::nullopt, 0, 0);
    }
    if (env != nullptr) {
        env->TerrainChanged(cell);
    }
}

void EventApplier::Water(const EffectEvent& e) {
    // The water overlay changes of the whole action are applied once, at its first water event;
    // later ones add only drops. The flag is raised even without a view or an action, and stays up
    // until Reset clears it. This comes before the cell test, so an event without a cell also
    // triggers it.
    if (!_waterShown) {
        _waterShown = true;
        if (EnvView* env = _w.Env(); env != nullptr && _action != nullptr) {
            env->ApplyOverlayChanges(_action.get(), OverlayKind::Water);
        }
    }
    if (!e.Cell.has_value()) {
        return;
    }
    const float h = Hex();
    // Three drops per unit of water within limits: amount 1 gives 6, 5 gives 15 and 12 gives 30
    // instead of 36. Zero or less still shows 6.
    const int count = std::clamp(3 * e.Amount, 6, 30);
    const glm::vec3 c = Center(*e.Cell);
    if (KindOf(e) == "WaterPoured") {
        Burst(_w, ParticleStyle::Heavy, c, 2.5f, 0.12f * h, 0.8f, PouredDrops, count, 0.8f);
    } else {
        Emit(_w, ParticleStyle::Heavy, c, Down * 2.0f, 0.15f * h, 1.2f, SpilledDrops, count, 0.3f * h);
    }
}

// Adds particles for the damage cause named in the detail; a cause not listed here shows nothing.
void EventApplier::EnvironmentDamageFx(const EffectEvent& e, TankView& tank) {
    const SceneObject& object = tank.Object();
    // A tank that is inactive or scaled to nothing is not visible, and particles would seem to
    // come from an empty spot.
    if (!object.ActiveInScene() || object.Transform().LocalScale().x == 0.0f) {
        return;
    }
    const float h = Hex();
    const std::string_view cause = DetailOf(e);
    if (cause == "burn" || cause == "fire") {
        Burst(_w, ParticleStyle::Glow, tank.Center(), 1.2f, 0.12f * h, 0.7f, BurnSparks, 8, 0.5f);
    } else if (cause == "drown") {
        // The splash rises from the tank's rest position, while burns and shocks start at its
        // centre.
        Burst(_w, ParticleStyle::Heavy, tank.RestPosition(), 1.4f, 0.1f * h, 0.8f, DrownSplash, 8, 0.5f);
    } else if (cause == "lightning" || cause == "shock") {
        Burst(_w, ParticleStyle::Glow, tank.Center(), 1.2f, 0.07f * h, 0.55f, ShockSparks, 8, 0.5f);
    }
}

}  // namespace tarvik
