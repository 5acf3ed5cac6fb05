/*
 * Answers questions about cells: whether they are solid, exposed, wet, muddy or inside a zone, and
 * which hex direction the wind follows. The wetness answers build on each other: IsMud asks Wet,
 * Wet looks for water next to the cell and then for rain, and IsWater combines overlay water, the
 * sea and streams. The battle state is taken as const; what is kept between calls is a copy of the
 * sea cells for each thread. Rain, column tops and hazard order are passed on to their own
 * modules.
 */
#include "core/env/hazard_world.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "core/battle/battle_state.h"
#include "core/battle/deterministic_rng.h"
#include "core/effects/effect_context.h"
#include "core/env/column_tops.h"
#include "core/env/env_state.h"
#include "core/env/flood_mask.h"
#include "core/env/hazard_order.h"
#include "core/env/local_weather.h"
#include "core/env/rain_intensity.h"
#include "core/maps/compiled_map.h"
#include "core/maps/map_bounds.h"
#include "core/maps/map_environment.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/surface_query.h"

namespace tarvik::HazardWorld {
namespace {

// The six hex directions as plane vectors about 1000 long, kept in integers so that no rounding
// enters the comparison: 500 squared plus 866 squared is 999956.
constexpr int64_t DirX[6] = {1000, 500, -500, -1000, -500, 500};
constexpr int64_t DirZ[6] = {0, -866, -866, 0, 866, 866};

/// The sea cells of the last grid asked about, keyed by its serial, revision and level.
struct SeaCache {
    uint64_t Serial = 0;
    int32_t Revision = 0;
    int32_t Level = 0;
    // Needed because a new cache holds zeros, which could otherwise match a real serial, revision
    // and level.
    bool Valid = false;
    std::unordered_set<CellKey> Mask;
};

const std::unordered_set<CellKey>& SeaMask(const BattleState& s) {
    // One cache per thread, so no lock is needed. The returned reference sees its contents
    // replaced when a later call on the same thread recomputes the mask, so use it at once. Env
    // must not be null here.
    thread_local SeaCache cache;
    const EnvState& env = *s.Env;
    if (!cache.Valid || cache.Serial != s.Terrain.Serial() || cache.Revision != s.Terrain.Revision() ||
        cache.Level != env.SeaLevel) {
        cache.Mask = FloodMask::Compute(s.Terrain, s.Bounds(), env.SeaLevel, env.MapEnv.get());
        cache.Serial = s.Terrain.Serial();
        cache.Revision = s.Terrain.Revision();
        cache.Level = env.SeaLevel;
        cache.Valid = true;
    }
    return cache.Mask;
}

bool TouchesWater(const BattleState& s, const CellKey& k) {
    const HexCoord column(k.Q, k.R);
    for (int dir = 0; dir < 6; ++dir) {
        const HexCoord n = column.Neighbor(dir);
        if (IsWater(s, CellKey(n.Q, n.R, k.Layer))) {
            return true;
        }
    }
    return IsWater(s, k.Up(1)) || IsWater(s, k.Up(-1));
}

}  // namespace

std::optional<int32_t> TopSolid(const BattleState& s, int32_t q, int32_t r) {
    const MapBounds& bounds = s.Bounds();
    return SurfaceQuery::FirstSolidAtOrBelow(s.Terrain, q, r, bounds.MaxLayer, bounds.MinLayer);
}

bool IsExposed(const BattleState& s, const CellKey& k) {
    const int32_t top = s.Bounds().MaxLayer;
    // 64 bits let a layer of INT32_MAX be raised by one without overflow. A cell at or above
    // MaxLayer counts as exposed with no lookup.
    for (int64_t layer = static_cast<int64_t>(k.Layer) + 1; layer <= top; ++layer) {
        if (s.Terrain.IsSolid(k.Q, k.R, static_cast<int32_t>(layer))) {
            return false;
        }
    }
    return true;
}

bool InZone(const BattleState& s, std::string_view kind, const CellKey& k) {
    if (s.Env == nullptr || s.Env->MapEnv == nullptr) {
        return false;
    }
    for (const MapZone& zone : s.Env->MapEnv->Zones) {
        // A zone without a kind matches no query, and one hit among overlapping zones is enough.
        if (zone.Kind.has_value() && *zone.Kind == kind && zone.Contains(k)) {
            return true;
        }
    }
    return false;
}

const MaterialDef* Material(const BattleState& s, const Ruleset& rules, const CellKey& k) {
    const std::optional<TerrainCell> cell = s.Terrain.TryGet(k);
    if (!cell.has_value() || rules.Materials == nullptr) {
        return nullptr;
    }
    return rules.Materials->TryGet(cell->MaterialId);
}

bool IsWater(const BattleState& s, const CellKey& k) {
    if (s.Env == nullptr) {
        return false;
    }
    const EnvState& env = *s.Env;
    if (env.Overlay.IsWater(k)) {
        return true;
    }
    // HasSea is tested first so that a battle without sea never builds the mask.
    if (env.HasSea() && SeaMask(s).contains(k)) {
        return true;
    }
    return env.Overlay.StreamCount() > 0 && env.Overlay.KindAt(k) == OverlayKind::Stream;
}

int32_t Wet(const BattleState& s, const CellKey& k) {
    if (s.Env == nullptr) {
        return 0;
    }
    const EnvState& env = *s.Env;
    // Water contact wins over cover: a roofed cell beside a stream still gets 3. The counts spare
    // up to eight neighbour lookups when there is no water at all.
    if (env.HasSea() || env.Overlay.WaterCount() > 0 || env.Overlay.StreamCount() > 0) {
        if (TouchesWater(s, k)) {
            return 3;
        }
    }
    int32_t level = env.WetLevel;
    if (Ruleset::HasDisasterInteractions(s.RulesetId)) {
        // With WetLevel 1 and rain 2, an exposed cell gets 2 under these rules and 1 under others,
        // while a covered cell gets 0.
        level = std::max(level, RainColumn(s, k.Q, k.R));
    }
    if (level <= 0) {
        return 0;
    }
    return IsExposed(s, k) ? level : 0;
}

bool IsMud(const BattleState& s, const Ruleset& rules, const CellKey& k) {
    if (s.Env == nullptr) {
        return false;
    }
    const MaterialDef* material = Material(s, rules, k);
    // Level 1 is not enough for mud. Wet stands last because it is the costliest of the three
    // tests.
    return material != nullptr && material->MudCapable && Wet(s, k) > 1;
}

int32_t RainGlobal(const EnvState* e) {
    return RainIntensity::Global(e);
}

int32_t RainColumn(const BattleState& s, int32_t q, int32_t r) {
    return RainIntensity::Column(s, q, r);
}

int32_t RainAtCell(const BattleState& s, const CellKey& k) {
    return RainIntensity::AtCell(s, k);
}

uint64_t OrderKey(uint64_t seed, int32_t lapNo, const CellKey& c) {
    return HazardOrder::Key(seed, lapNo, c);
}

int32_t WindSector(int32_t windX, int32_t windZ) {
    if (windX == 0 && windZ == 0) {
        return -1;
    }
    int32_t best = 0;
    int64_t bestDot = INT64_MIN;
    for (int32_t i = 0; i < 6; ++i) {
        const int64_t dot = static_cast<int64_t>(windX) * DirX[i] + static_cast<int64_t>(windZ) * DirZ[i];
        // The largest dot product is the direction closest to the wind. The strict comparison
        // keeps the lower index on a tie: wind (0, 1) scores 866 for both 4 and 5 and gives 4.
        if (dot > bestDot) {
            bestDot = dot;
            best = i;
        }
    }
    return best;
}

int32_t WindOrdered(int32_t sector, int32_t i) {
    // Starts at the wind's sector and wraps around: sector 4 with i = 3 gives 1. Without wind,
    // sector -1 leaves i as it is.
    return sector < 0 ? i : (sector + i) % 6;
}

TopsMap BuildTops(const BattleState& s) {
    return ColumnTops::Build(s);
}

std::optional<int32_t> TopAtOrBelow(const BattleState& s, const TopsMap& tops, int32_t q, int32_t r, int32_t layer) {
    return ColumnTops::AtOrBelow(s, tops, q, r, layer);
}

std::vector<CellKey> OrderedTops(const TopsMap& tops) {
    return ColumnTops::Ordered(tops);
}

bool FloodedAt([[maybe_unused]] const BattleState& s, [[maybe_unused]] const CellKey& k) {
    return false;
}

int32_t CountStacks([[maybe_unused]] const EffectContext& ctx, [[maybe_unused]] std::string_view kind,
                    [[maybe_unused]] const CellKey& cell, [[maybe_unused]] int32_t excludedLocalId) {
    return 0;
}

}  // namespace tarvik::HazardWorld
