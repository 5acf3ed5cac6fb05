/*
 * Soft cells at the top of a slope are moved one column down, with any tank on them if the drop
 * allows. Announce queues risky cells in the pending forecast list and Run takes them up again
 * later, while Quake and Shell search the ground around a centre themselves. Whatever the source,
 * IsCandidate is asked again immediately before Slide, because every finished slide alters the
 * slopes around it. Work goes from the highest layer down and stops at a cap on moved cells. Run,
 * Quake and Announce do nothing without the V3 rules; Shell falls back to fixed caps.
 */
#include "core/env/disasters/mudslide_system.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/effects/support_resolver.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/queries/hazard_world.h"
#include "core/env/state/env_state.h"
#include "core/maps/map_bounds.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"
#include "core/rules/weather_v3_rules.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/material_def.h"
#include "core/terrain/surface_query.h"

namespace tarvik::MudslideSystem {
namespace {

/// Drop and ride limits when the ruleset has no later-generation rules.
constexpr int32_t ClassicDrop = 2;

constexpr std::string_view RideCause = "mudslide";

// The least height difference to a neighbour's solid cell that counts as a slope. With the classic
// value 2, a cell at layer 5 needs a neighbour whose solid is at layer 3 or lower.
int32_t Drop(const Ruleset& rules) {
    return rules.HasWeatherV3() ? rules.Environment->V3->MudslideDrop : ClassicDrop;
}

// Slide measures this limit to the landing cell, which is one above the neighbour's solid. With
// the classic value 2, a cell at layer 5 carries its tank when that solid is at layer 2 (landing
// at 3), but not when it is at 1.
int32_t MaxRideDrop(const Ruleset& rules) {
    return rules.HasWeatherV3() ? rules.Environment->V3->MudslideMaxRideDrop : ClassicDrop;
}

void SortByOrder(std::vector<CellKey>& cells) {
    std::sort(cells.begin(), cells.end(), [](const CellKey& a, const CellKey& b) { return Order(a, b) < 0; });
}

/// The top cells of the map columns within radius of center that pass the test, in Order.
template <typename Test>
std::vector<CellKey> TopsAround(const BattleState& s, HexCoord center, int32_t radius, Test test) {
    std::vector<CellKey> cells;
    const MapBounds& bounds = s.Bounds();
    for (int64_t dq = -int64_t{radius}; dq <= radius; ++dq) {
        for (int64_t dr = -int64_t{radius}; dr <= radius; ++dr) {
            // The loops cover a square of offsets, and this cuts it to a hexagon: radius 1 visits
            // 9 offsets and keeps 7, dropping (1, 1) and (-1, -1), which are 2 hexes away.
            if (HexCoord::Distance64(0, 0, static_cast<int32_t>(dq), static_cast<int32_t>(dr)) > radius) {
                continue;
            }
            const auto q = static_cast<int32_t>(center.Q + dq);
            const auto r = static_cast<int32_t>(center.R + dr);
            if (!BoundsMath::ContainsColumn(bounds, q, r)) {
                continue;
            }
            const std::optional<int32_t> top = HazardWorld::TopSolid(s, q, r);
            if (top.has_value() && test(CellKey(q, r, *top))) {
                cells.emplace_back(q, r, *top);
            }
        }
    }
    SortByOrder(cells);
    return cells;
}

// The result is 0 without the V3 rules, and SlideAll then moves nothing.
int32_t PhaseCap(const EffectContext& ctx) {
    const WeatherV3Rules* v3 = ctx.V3();
    return v3 == nullptr ? 0 : EnvironmentRules::ByRadius(v3->MaxMudslideCellsPerPhase, ctx.State.Bounds().Radius);
}

}  // namespace

int32_t Run(EffectContext& ctx, int32_t tick) {
    if (ctx.V3() == nullptr) {
        return 0;
    }
    std::vector<CellKey> centres;
    std::unordered_set<CellKey> seen;
    for (const std::shared_ptr<ForecastItem>& item : ctx.State.Env->Pending) {
        // Several items may name the same centre; insert reports true only for the first, so a
        // cell enters the list once.
        if (item->Kind == ForecastKinds::MudslideRisk && seen.insert(item->Center).second) {
            centres.push_back(item->Center);
        }
    }
    if (centres.empty()) {
        return 0;
    }
    std::vector<CellKey> cells;
    for (const CellKey& cell : centres) {
        int32_t dir = -1;
        // The terrain may have changed since the announcement, so the cell must still be a top on
        // a slope, and it must be wet now, which Announce does not ask. The direction stored in
        // the item is not used; SlideAll works it out afresh.
        if (IsCandidate(ctx.State, ctx.Rules, cell, dir, nullptr) && IsWet(ctx.State, ctx.Rules, cell)) {
            cells.push_back(cell);
        }
    }
    SortByOrder(cells);
    return SlideAll(ctx, cells, tick);
}

int32_t Quake(EffectContext& ctx, HexCoord center, int32_t radius, int32_t tick) {
    if (ctx.V3() == nullptr) {
        return 0;
    }
    // The shaking replaces the rain or erosion that IsWet demands: a wetness of 2 is enough here.
    const std::vector<CellKey> cells = TopsAround(ctx.State, center, radius, [&ctx](const CellKey& top) {
        int32_t dir = -1;
        return IsCandidate(ctx.State, ctx.Rules, top, dir, nullptr) && HazardWorld::Wet(ctx.State, top) >= 2;
    });
    return SlideAll(ctx, cells, tick);
}

int32_t Shell(EffectContext& ctx, const CellKey& center, int32_t radius, int32_t remaining, bool wet, int32_t tick,
              int32_t projectileId) {
    if (remaining < 1) {
        return 0;
    }
    // Wetness of the cells plays no part for a shell; its wet flag only raises the cap below.
    const std::vector<CellKey> cells =
        TopsAround(ctx.State, HexCoord(center.Q, center.R), radius, [&ctx](const CellKey& top) {
            int32_t dir = -1;
            return IsCandidate(ctx.State, ctx.Rules, top, dir, nullptr);
        });
    const int32_t mapRadius = ctx.State.Bounds().Radius;
    const WeatherV3Rules* v3 = ctx.Rules.HasWeatherV3() ? ctx.Rules.Environment->V3.get() : nullptr;
    // The classic table has three entries, so Tier must give 0, 1 or 2. On the smallest tier a dry
    // shell may move 6 cells and a wet one 12; with 10 remaining, the wet one stops at 10.
    int32_t cap = v3 != nullptr ? EnvironmentRules::ByRadius(v3->MaxMudslideCellsPerPhase, mapRadius)
                                : ClassicShellMoves[static_cast<size_t>(EnvironmentRules::Tier(mapRadius))];
    if (wet) {
        cap *= 2;
    }
    const int32_t limit = std::min(remaining, cap);
    int32_t moved = 0;
    for (const CellKey& cell : cells) {
        if (moved >= limit) {
            break;
        }
        int32_t dir = -1;
        // Only finished slides count, so a blocked or no longer suitable cell leaves its share of
        // the limit to the next one.
        if (IsCandidate(ctx.State, ctx.Rules, cell, dir, nullptr) && Slide(ctx, cell, dir, tick, projectileId)) {
            ++moved;
        }
    }
    return moved;
}

void Announce(EffectContext& ctx, int32_t nextIntensity) {
    const WeatherV3Rules* v3 = ctx.V3();
    if (v3 == nullptr) {
        return;
    }
    BattleState& s = ctx.State;
    EnvState& env = *s.Env;
    const HazardWorld::TopsMap& tops = ctx.ColumnTopsNow();
    std::vector<CellKey> cells;
    // Strong rain to come or a cloud can put uneroded columns at risk, so all column tops are
    // tested. Otherwise erosion is the only ground for a warning, and going through the eroded
    // columns is enough.
    if (nextIntensity > 1 || HasCloud(env)) {
        cells = Candidates(s, ctx.Rules, &tops, [&](const CellKey& k) {
            // With a next intensity above 1 each candidate passes; in the cloud case a column
            // needs enough erosion or present rain above 1.
            return nextIntensity > 1 || env.ErosionAt(k.Q, k.R) >= v3->MudslideErosion ||
                   HazardWorld::RainColumn(s, k.Q, k.R) > 1;
        });
    } else {
        for (const auto& [column, erosion] : env.Erosion) {
            const auto top = tops.find(column);
            if (erosion < v3->MudslideErosion || top == tops.end()) {
                continue;
            }
            const CellKey cell(EnvState::ColumnQ(column), EnvState::ColumnR(column), top->second);
            int32_t dir = -1;
            if (IsCandidate(s, ctx.Rules, cell, dir, &tops)) {
                cells.push_back(cell);
            }
        }
        // The cap below keeps the front of the list, so the order of the erosion container must
        // not decide which cells are announced.
        SortByOrder(cells);
    }
    const int32_t cap = PhaseCap(ctx);
    // The highest cells win: with 10 candidates and a cap of 4, the first 4 are announced. A cap
    // of 0 or less announces none.
    for (size_t i = 0; i < cells.size() && static_cast<int64_t>(i) < cap; ++i) {
        // The list holds cells only, so the direction is computed once more for the item's Value.
        // Passing null reads the live terrain instead of the tops map.
        int32_t dir = -1;
        (void)IsCandidate(s, ctx.Rules, cells[i], dir, nullptr);
        auto item = std::make_shared<ForecastItem>();
        item->Kind = std::string(ForecastKinds::MudslideRisk);
        item->Center = cells[i];
        item->Value = dir;
        env.Pending.push_back(std::move(item));
    }
}

bool IsCandidate(const BattleState& s, const Ruleset& rules, const CellKey& k, int32_t& dir, Tops tops) {
    dir = -1;
    const MapBounds& bounds = s.Bounds();
    const int32_t drop = Drop(rules);
    int32_t best = -1;
    int64_t lowest = 0;
    const HexCoord column(k.Q, k.R);
    for (int32_t d = 0; d < 6; ++d) {
        const HexCoord n = column.Neighbor(d);
        // The search starts at the cell's own layer, so a neighbour that is solid there gives a
        // difference of 0 and is no slope. A neighbour without solid ground at or below that layer
        // is skipped, not taken as an endless drop.
        const std::optional<int32_t> below =
            tops != nullptr ? HazardWorld::TopAtOrBelow(s, *tops, n.Q, n.R, k.Layer)
                            : SurfaceQuery::FirstSolidAtOrBelow(s.Terrain, n.Q, n.R, k.Layer, bounds.MinLayer);
        if (!below.has_value() || static_cast<int64_t>(k.Layer) - *below < drop) {
            continue;
        }
        // The lowest neighbour wins and the strict comparison keeps the first direction on a tie.
        // For a cell at layer 6 with drop 2 and neighbours at 5, 4, 3 and 3 in directions 0 to 3,
        // direction 0 is too shallow, 1 is taken, 2 replaces it and 3 changes nothing.
        if (best < 0 || *below < lowest) {
            best = d;
            lowest = *below;
        }
    }
    if (best < 0) {
        return false;
    }
    const std::optional<TerrainCell> cell = s.Terrain.TryGet(k);
    // Cells of map objects, cells with negative durability and cells with something solid directly
    // on them stay put.
    if (!cell.has_value() || cell->ObjectId != 0 || cell->Durability < 0 || s.Terrain.IsSolid(k.Up(1))) {
        return false;
    }
    // Sand, and soil under landslide flow, slide by name even when the catalogue lacks them.
    const MaterialDef* material = rules.Materials->TryGet(cell->MaterialId);
    const bool soft = (material != nullptr && material->MudCapable) || cell->MaterialId == std::string_view("sand") ||
                      (cell->MaterialId == std::string_view("soil") && rules.LandslideFlow);
    // There must be more solid ground below in the same column, so a slide never takes a column's
    // last solid cell. The range check comes first so that Layer - 1 cannot overflow in the call.
    if (!soft || static_cast<int64_t>(k.Layer) - 1 < INT32_MIN ||
        !SurfaceQuery::FirstSolidAtOrBelow(s.Terrain, k.Q, k.R, k.Layer - 1, bounds.MinLayer).has_value()) {
        return false;
    }
    // Set only after all tests pass, so a caller sees -1 on each refusal.
    dir = best;
    return true;
}

bool IsWet(const BattleState& s, const Ruleset& rules, const CellKey& k) {
    if (HazardWorld::Wet(s, k) < 2) {
        return false;
    }
    if (HazardWorld::RainAtCell(s, k) > 1) {
        return true;
    }
    const int32_t erosion = s.Env != nullptr ? s.Env->ErosionAt(k.Q, k.R) : 0;
    // Without the V3 rules the threshold comes from the default value of a freshly built rule set.
    const int32_t needed =
        rules.HasWeatherV3() ? rules.Environment->V3->MudslideErosion : WeatherV3Rules().MudslideErosion;
    return erosion >= needed;
}

int32_t SlideAll(EffectContext& ctx, std::span<const CellKey> cells, int32_t tick) {
    const int32_t cap = PhaseCap(ctx);
    int32_t moved = 0;
    for (const CellKey& cell : cells) {
        if (moved >= cap) {
            break;
        }
        int32_t dir = -1;
        // An earlier slide can level the slope: if a neighbour's top rises from layer 3 to 4, a
        // cell at layer 5 has a difference of 1 and no longer qualifies under drop 2.
        if (IsCandidate(ctx.State, ctx.Rules, cell, dir, nullptr) && Slide(ctx, cell, dir, tick, -1)) {
            ++moved;
        }
    }
    return moved;
}

bool Slide(EffectContext& ctx, const CellKey& from, int32_t dir, int32_t tick, int32_t projectileId) {
    BattleState& s = ctx.State;
    const MapBounds& bounds = s.Bounds();
    const HexCoord n = HexCoord(from.Q, from.R).Neighbor(dir);
    std::optional<CellKey> to;
    // For a neighbour column outside the map no landing cell is set, and the cell is removed
    // further down instead of moved.
    if (BoundsMath::ContainsColumn(bounds, n.Q, n.R) && static_cast<int64_t>(from.Layer) - 1 >= INT32_MIN) {
        const std::optional<int32_t> below =
            SurfaceQuery::FirstSolidAtOrBelow(s.Terrain, n.Q, n.R, from.Layer - 1, bounds.MinLayer);
        if (below.has_value()) {
            // The cell comes to rest on the solid it finds: from layer 5 beside a solid at 3, it
            // lands at 4.
            to = CellKey(n.Q, n.R, *below + 1);
        }
    }
    // A tank in the landing cell stops the slide before anything has been changed.
    if (to.has_value() && s.TankOccupying(*to, -1) >= 0) {
        return false;
    }
    TankState* rider = nullptr;
    // The rider is looked up before the move, while its support is still the cell about to leave.
    for (TankState& tank : s.Tanks) {
        if (tank.Alive && tank.Support == from) {
            rider = &tank;
            break;
        }
    }
    // This copy is taken before the move because the event needs the material's name after the
    // cell has left its place.
    const std::optional<TerrainCell> cell = s.Terrain.TryGet(from);
    if (!cell.has_value()) {
        return false;
    }
    const bool done = to.has_value() ? ctx.MoveCell(from, *to, tick, projectileId, "GranularMoved")
                                     : ctx.RemoveCell(from, tick, projectileId, "mudslide");
    if (!done) {
        return false;
    }
    EffectEvent& event = ctx.Emit(EffectKinds::Mudslide, tick, projectileId, -1);
    event.Detail = cell->MaterialId.Name();
    event.Cell = from;
    event.ToCell = to;
    event.Amount = 1;
    // A tank on the cell rides along on a small drop onto room enough; else it stays and falls in a later settle.
    if (rider != nullptr && to.has_value() && int64_t{from.Layer} - to->Layer <= MaxRideDrop(ctx.Rules) &&
        SupportResolver::IsFree(ctx, rider->Seat, *to)) {
        // The support is updated before SideFall, which receives both the old and the new cell.
        rider->Support = *to;
        EffectEvent& slid = ctx.Emit(EffectKinds::TankSlid, tick, projectileId, rider->Seat);
        slid.Cell = from;
        slid.ToCell = *to;
        slid.Detail = std::string(RideCause);
        SupportResolver::SideFall(ctx, *rider, from, *to, tick);
    }
    return true;
}

std::vector<CellKey> Candidates(const BattleState& s, const Ruleset& rules, Tops tops,
                                const std::function<bool(const CellKey&)>& filter) {
    // Declared outside the if because tops may point to it for the rest of the function.
    HazardWorld::TopsMap built;
    if (tops == nullptr) {
        built = HazardWorld::BuildTops(s);
        tops = &built;
    }
    std::vector<CellKey> cells;
    for (const CellKey& top : HazardWorld::OrderedTops(*tops)) {
        int32_t dir = -1;
        if (IsCandidate(s, rules, top, dir, tops) && filter(top)) {
            cells.push_back(top);
        }
    }
    return cells;
}

bool HasCloud(const EnvState& e) {
    return std::any_of(e.Local.begin(), e.Local.end(), [](const std::shared_ptr<LocalWeather>& item) {
        return item->Kind == LocalWeatherKinds::Cloud;
    });
}

// Negative means that a comes first, so layer 7 sorts before layer 5. The CellKey comparison
// settles equal layers, which keeps capped selections reproducible.
int Order(const CellKey& a, const CellKey& b) {
    if (a.Layer != b.Layer) {
        return a.Layer > b.Layer ? -1 : 1;
    }
    return a.CompareTo(b);
}

}  // namespace tarvik::MudslideSystem
