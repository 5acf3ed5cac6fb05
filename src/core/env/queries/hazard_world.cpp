/*
 * Forwards most hazard questions unchanged to the system that owns the answer, so a change of rule
 * belongs there and not here. Only the wind functions compute something themselves: WindSector
 * turns a wind vector into one of six hex directions, and WindOrdered turns that sector into the
 * order in which a loop tries all six.
 */
#include "core/env/queries/hazard_world.h"

#include <algorithm>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/effects/disaster_combos.h"
#include "core/effects/effect_context.h"
#include "core/env/local_weather/local_weather_system.h"
#include "core/env/queries/column_tops.h"
#include "core/env/queries/env_query.h"
#include "core/env/queries/hazard_order.h"
#include "core/env/state/env_state.h"
#include "core/env/weather/rain_intensity.h"

namespace tarvik::HazardWorld {
namespace {

// The six hex directions as vectors of length about 1000 (866 is 1000 times the sine of 60
// degrees), in integers so that no floating-point rounding enters the choice.
constexpr int64_t DirX[6] = {1000, 500, -500, -1000, -500, 500};
constexpr int64_t DirZ[6] = {0, -866, -866, 0, 866, 866};

}  // namespace

std::optional<int32_t> TopSolid(const BattleState& s, int32_t q, int32_t r) {
    return EnvQuery::TopSolid(s, q, r);
}

bool IsExposed(const BattleState& s, const CellKey& k) {
    return EnvQuery::IsExposed(s, k);
}

bool InZone(const BattleState& s, std::string_view kind, const CellKey& k) {
    return EnvQuery::InZone(s, kind, k);
}

const MaterialDef* Material(const BattleState& s, const Ruleset& rules, const CellKey& k) {
    return EnvQuery::Material(s, rules, k);
}

bool IsWater(const BattleState& s, const CellKey& k) {
    return EnvQuery::IsWater(s, k);
}

int32_t Wet(const BattleState& s, const CellKey& k) {
    return EnvQuery::Wet(s, k);
}

bool IsMud(const BattleState& s, const Ruleset& rules, const CellKey& k) {
    return EnvQuery::IsMud(s, rules, k);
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
    // Calm is caught first: every product would be 0 and sector 0 would win.
    if (windX == 0 && windZ == 0) {
        return -1;
    }
    int32_t best = 0;
    int64_t bestDot = INT64_MIN;
    for (int32_t i = 0; i < 6; ++i) {
        // Widened before multiplying, because a large wind times 1000 does not fit in 32 bits.
        const int64_t dot = static_cast<int64_t>(windX) * DirX[i] + static_cast<int64_t>(windZ) * DirZ[i];
        // Strictly greater, so the lower index wins a tie: wind (0, 5) scores 4330 for both 4 and
        // 5 and yields 4.
        if (dot > bestDot) {
            bestDot = dot;
            best = i;
        }
    }
    return best;
}

int32_t WindOrdered(int32_t sector, int32_t i) {
    // Sector 4 turns i = 0 to 5 into 4, 5, 0, 1, 2, 3; a calm sector of -1 leaves i as it is.
    return sector < 0 ? i : (sector + i) % 6;
}

TopsMap BuildTops(const BattleState& s) {
    // The map is a snapshot by value: terrain changed afterwards does not show in it until it is
    // built again.
    return ColumnTops::Build(s);
}

std::optional<int32_t> TopAtOrBelow(const BattleState& s, const TopsMap& tops, int32_t q, int32_t r, int32_t layer) {
    return ColumnTops::AtOrBelow(s, tops, q, r, layer);
}

std::vector<CellKey> OrderedTops(const TopsMap& tops) {
    return ColumnTops::Ordered(tops);
}

bool FloodedAt(const BattleState& s, const CellKey& k) {
    return LocalWeatherSystem::FloodedAt(s, k);
}

int32_t CountStacks(const EffectContext& ctx, std::string_view kind, const CellKey& cell, int32_t excludedLocalId) {
    return DisasterCombos::CountStacks(ctx, kind, cell, excludedLocalId);
}

}  // namespace tarvik::HazardWorld
