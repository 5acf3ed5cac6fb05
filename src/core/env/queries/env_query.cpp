/*
 * Answers questions about single cells and columns: sea, water, wetness, mud, exposure, zones and
 * material. Wetness and water depth build on IsWater, which joins overlay water, sea, streams and
 * flood items. Sea answers come from a mask cached in the environment, which SeaMask renews when
 * the terrain or the sea level has changed, so a query on a const state may still write that
 * cache. The water questions answer no, or 0, for a state without an environment.
 */
#include "core/env/queries/env_query.h"

#include <algorithm>
#include <string>

#include "core/battle/state/battle_state.h"
#include "core/env/local_weather/local_weather_system.h"
#include "core/env/sea/sea_mask.h"
#include "core/env/weather/rain_intensity.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/maps/map_bounds.h"
#include "core/maps/map_environment.h"
#include "core/rules/ruleset.h"
#include "core/terrain/material_catalog.h"
#include "core/terrain/surface_query.h"

namespace tarvik::EnvQuery {
namespace {

/// The mask of the entry when it was flooded for the same level over the same solid cells; else a new flood
/// (grown from the entry when cells were only removed).
std::shared_ptr<const SeaMaskCells> Reflood(const BattleState& s, const EnvState& env, const MaskEntry* entry) {
    // A different sea level rules out any reuse and leads to a full flood.
    if (entry != nullptr && entry->Level == env.SeaLevel && entry->Mask != nullptr) {
        const SeaMaskCells& old = *entry->Mask;
        std::vector<uint64_t> solid = old.SolidPicture(s.Terrain);
        // The terrain may have changed without touching the cells this mask depends on; the old
        // mask is then shared by the new entry.
        if (solid == old.Solid()) {
            return entry->Mask;
        }
        // Removing solid cells can only let the water spread, so the old mask is a valid start. A
        // null result falls through to the full flood.
        if (std::shared_ptr<const SeaMaskCells> grown = old.Grown(solid)) {
            return grown;
        }
    }
    return SeaMaskCells::Flood(s.Terrain, s.Bounds(), env.SeaLevel, env.MapEnv.get());
}

}  // namespace

const SeaMaskCells& Empty() {
    // One shared mask that outlives every call, so SeaMask can return a reference even without a
    // sea.
    static const SeaMaskCells none;
    return none;
}

std::optional<int32_t> TopSolid(const BattleState& s, int32_t q, int32_t r) {
    const MapBounds& bounds = s.Bounds();
    return SurfaceQuery::FirstSolidAtOrBelow(s.Terrain, q, r, bounds.MaxLayer, bounds.MinLayer);
}

// The reference points into the cached entry, so do not keep it across a change of terrain or sea
// level: the next call may replace the entry and free the mask.
const SeaMaskCells& SeaMask(const BattleState& s) {
    const EnvState* env = s.Env.get();
    if (env == nullptr || env->SeaLevel == EnvState::NoSea) {
        return Empty();
    }
    const MaskEntry* entry = env->MaskCache.get();
    const uint64_t serial = s.Terrain.Serial();
    const int32_t revision = s.Terrain.Revision();
    if (entry != nullptr && entry->GridSerial == serial && entry->Revision == revision &&
        entry->Level == env->SeaLevel && entry->Mask != nullptr) {
        return *entry->Mask;
    }
    // A new entry instead of an edit of the old one, so whoever shares the old pointer keeps
    // matching values.
    auto fresh = std::make_shared<MaskEntry>();
    fresh->GridSerial = serial;
    fresh->Revision = revision;
    fresh->Level = env->SeaLevel;
    fresh->Mask = Reflood(s, *env, entry);
    // Replaced only after Reflood, which still reads the old entry through a plain pointer.
    env->MaskCache = fresh;
    return *fresh->Mask;
}

bool IsSea(const BattleState& s, const CellKey& k) {
    const EnvState* env = s.Env.get();
    if (env == nullptr || !env->HasSea()) {
        return false;
    }
    const MapBounds& bounds = s.Bounds();
    // Cheap limits come first, so a cell outside them never sets off a flood. The layer at
    // SeaLevel itself still counts as sea.
    if (k.Layer < bounds.MinLayer || k.Layer > std::min(env->SeaLevel, bounds.MaxLayer) ||
        HexCoord::Distance64(k.Q, k.R, 0, 0) > bounds.Radius) {
        return false;
    }
    return SeaMask(s).Contains(k);
}

bool IsWater(const BattleState& s, const CellKey& k) {
    const EnvState* env = s.Env.get();
    if (env == nullptr) {
        return false;
    }
    if (env->Overlay.IsWater(k)) {
        return true;
    }
    if (IsSea(s, k)) {
        return true;
    }
    // The count spares the lookup on maps without streams.
    if (env->Overlay.StreamCount() > 0 && env->Overlay.KindAt(k) == OverlayKind::Stream) {
        return true;
    }
    if (HasDisasterInteractions(s)) {
        return LocalWeatherSystem::IsFloodWater(s, k);
    }
    return false;
}

// Looks at the six sides on the same layer, then above and below; whether k itself is water is not
// asked.
bool TouchesWater(const BattleState& s, const CellKey& k) {
    const HexCoord column(k.Q, k.R);
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        const HexCoord next = column.Neighbor(d);
        if (IsWater(s, CellKey(next.Q, next.R, k.Layer))) {
            return true;
        }
    }
    return IsWater(s, k.Up(1)) || IsWater(s, k.Up(-1));
}

bool IsExposed(const BattleState& s, const CellKey& k) {
    const int32_t maxLayer = s.Bounds().MaxLayer;
    // The 64-bit counter lets the loop end even if MaxLayer is the highest int32_t. The cell k
    // itself is not tested.
    for (int64_t layer = int64_t{k.Layer} + 1; layer <= maxLayer; ++layer) {
        if (s.Terrain.IsSolid(k.Q, k.R, static_cast<int32_t>(layer))) {
            return false;
        }
    }
    return true;
}

int32_t Wet(const BattleState& s, const CellKey& k) {
    const EnvState* env = s.Env.get();
    if (env == nullptr) {
        return 0;
    }
    const bool disasters = HasDisasterInteractions(s);
    // Flood water is the cell just above the ground, so the second test catches the ground cell
    // beneath it.
    if (disasters && !env->Local.empty() &&
        (LocalWeatherSystem::IsFloodWater(s, k) || LocalWeatherSystem::IsFloodWater(s, k.Up(1)))) {
        return 3;
    }
    // The counts avoid eight neighbour checks on a map with no sea, water or streams.
    if ((env->HasSea() || env->Overlay.WaterCount() > 0 || env->Overlay.StreamCount() > 0) && TouchesWater(s, k)) {
        return 3;
    }
    int32_t level = 0;
    if (disasters) {
        level = std::max(env->WetLevel, RainIntensity::Column(s, k.Q, k.R));
    } else {
        level = env->Local.empty() ? env->WetLevel : LocalWeatherSystem::WetUnderCloud(*env, k);
    }
    if (level <= 0) {
        return 0;
    }
    // Only wetness from the weather needs open sky; the 3 for water above holds under a roof too.
    return IsExposed(s, k) ? level : 0;
}

bool IsMud(const BattleState& s, const Ruleset& rules, const CellKey& k) {
    if (s.Env == nullptr) {
        return false;
    }
    const MaterialDef* material = Material(s, rules, k);
    // Mud needs a wetness of 2 or more. Wet stands last because it is the costliest test.
    return material != nullptr && material->MudCapable && Wet(s, k) > 1;
}

// Counts water cells over the tank's height, not an unbroken depth: with height 3 and water at 1
// and 3 above the support, the result is 2. It therefore lies between 0 and the height.
int32_t WaterDepth(const BattleState& s, const CellKey& support) {
    if (s.Env == nullptr) {
        return 0;
    }
    const int32_t height = s.TankHeight();
    int32_t depth = 0;
    for (int32_t i = 1; i <= height; ++i) {
        if (IsWater(s, support.Up(i))) {
            ++depth;
        }
    }
    return depth;
}

bool InZone(const BattleState& s, std::string_view kind, const CellKey& k) {
    if (s.Env == nullptr || s.Env->MapEnv == nullptr) {
        return false;
    }
    for (const MapZone& zone : s.Env->MapEnv->Zones) {
        // A zone without a kind matches no question.
        if (zone.Kind.has_value() && *zone.Kind == kind && zone.Contains(k)) {
            return true;
        }
    }
    return false;
}

// Null for an empty cell or a ruleset without materials, so callers must test the result, as IsMud
// does.
const MaterialDef* Material(const BattleState& s, const Ruleset& rules, const CellKey& k) {
    const std::optional<TerrainCell> cell = s.Terrain.TryGet(k);
    if (!cell.has_value() || rules.Materials == nullptr) {
        return nullptr;
    }
    return rules.Materials->TryGet(cell->MaterialId);
}

bool LegacyMaterials(const BattleState& s) {
    return s.Map != nullptr && s.Map->SchemaVersion < 2;
}

// All conditions must hold at the time of the call: one map object or a weather mode other than
// Off is enough for no.
bool LegacyHazards(const BattleState& s) {
    const EnvState* env = s.Env.get();
    return env != nullptr && s.Map != nullptr && s.Map->SchemaVersion <= 1 && env->Mode == WeatherMode::Off &&
           !env->SuddenDeathFlood && env->Objects.Count() == 0;
}

bool HasDisasterInteractions(const BattleState& s) {
    // Asked for every cell a blast or a flood looks at; the id rarely changes, so remember the last answer.
    struct Remembered {
        bool Known = false;
        std::optional<std::string> Id;
        bool Answer = false;
    };
    // Each thread remembers its own answer, so no lock is needed.
    thread_local Remembered last;
    // Known keeps the blank record from passing as an answer before the first lookup.
    if (!last.Known || last.Id != s.RulesetId) {
        last.Id = s.RulesetId;
        last.Answer = Ruleset::HasDisasterInteractions(s.RulesetId);
        last.Known = true;
    }
    return last.Answer;
}

}  // namespace tarvik::EnvQuery
