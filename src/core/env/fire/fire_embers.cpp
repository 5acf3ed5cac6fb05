/*
 * Decides how wind steers fire, both to neighbouring cells and over a distance by embers.
 * SideWeight rates one side of a burning cell for ordinary spread. For embers, AddHeat handles a
 * whole phase, adding to the caller's heat and owner maps without igniting anything, while Throw
 * casts one ember and ignites its target at once. Both find the landing cell through Target.
 */
#include "core/env/fire/fire_embers.h"

#include <algorithm>
#include <cstdlib>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/env/fire/fire_spread.h"
#include "core/env/fire/fire_system.h"
#include "core/env/queries/hazard_world.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/map_bounds.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"
#include "core/rules/weather_v3_rules.h"
#include "core/terrain/bounds_math.h"

namespace tarvik::FireEmbers {

int32_t SideWeight(const BattleState& s, const Ruleset& rules, const CellKey& source, int32_t dir, int32_t sector,
                   int32_t strength) {
    const WeatherV3Rules* v3 = rules.HasWeatherV3() ? rules.Environment->V3.get() : nullptr;
    if (v3 == nullptr) {
        return FireSpread::SideWeight(dir, sector, strength);
    }
    // With no wind direction, no strength or rain on the source, all six sides weigh the same.
    if (sector < 0 || strength <= 0 || HazardWorld::RainAtCell(s, source) > 0) {
        return 2;
    }
    const bool heatWave = s.Env != nullptr && s.Env->Sky == Sky::HeatWave;
    const bool dry = s.Env != nullptr && s.Env->DryStreak >= v3->DryStreakBonusAt;
    if (dir == sector) {
        // Dryness and a heat wave do not add up. At strength 5 a dry spell gives 4 + 1 = 5, and a
        // heat wave alone gives 3 + 1 + 1 = 5.
        int32_t weight = dry ? 4 : 3;
        if (strength > 3) {
            ++weight;
        }
        if (!dry && heatWave) {
            ++weight;
        }
        return weight;
    }
    // With sector 0 these are sides 1 and 5. They gain weight only in strong wind, from strength 7
    // or, in dry or hot weather, from DrySideWindStrength. Side 3 faces the wind and gets 1; sides
    // 2 and 4 stay at 2.
    if (dir == (sector + 1) % 6 || dir == (sector + 5) % 6) {
        const int32_t from = dry || heatWave ? v3->DrySideWindStrength : 7;
        return strength >= from ? 3 : 2;
    }
    if (dir == (sector + 3) % 6) {
        return 1;
    }
    return 2;
}

// Any global rain stops embers. Strength is the larger wind component, so (-4, 2) counts as 4, and
// a windstorm is enough even below EmberWind.
bool Active(const BattleState& s, const WeatherV3Rules& v3) {
    if (s.Env == nullptr || HazardWorld::RainGlobal(s.Env.get()) != 0) {
        return false;
    }
    const int32_t strength = std::max(std::abs(s.WindX), std::abs(s.WindZ));
    return strength >= v3.EmberWind || s.Env->Sky == Sky::Windstorm;
}

void AddHeat(const BattleState& s, const Ruleset& rules, std::span<const FireSource> sources, HeatMap& heat,
             OwnerMap& owner) {
    if (!rules.HasWeatherV3()) {
        return;
    }
    const WeatherV3Rules& v3 = *rules.Environment->V3;
    if (!Active(s, v3)) {
        return;
    }
    // When the wind yields no sector, the environment's bias direction stands in. Active has
    // already ruled out a missing Env.
    int32_t dir = HazardWorld::WindSector(s.WindX, s.WindZ);
    if (dir < 0) {
        dir = s.Env->WindBiasDir;
    }
    if (dir < 0) {
        return;
    }
    // The budget depends on map size and is spent only on embers that find a target. When it runs
    // short, sources earlier in the span win.
    int32_t left = EnvironmentRules::ByRadius(v3.MaxEmbersPerPhase, s.Bounds().Radius);
    for (const auto& [cell, fire] : sources) {
        if (left <= 0) {
            break;
        }
        if (fire.Kind == FireKind::Surface || !HazardWorld::IsExposed(s, cell)) {
            continue;
        }
        const std::optional<CellKey> target = Target(s, rules, cell, dir, v3);
        if (!target.has_value()) {
            continue;
        }
        heat[*target] += v3.EmberHeat;
        --left;
        // Heat from several embers adds up on one cell, but an owner already recorded for it is
        // kept.
        owner.try_emplace(*target, v3.EmberHeat, fire.OwnerSeat);
    }
}

// An ember lands exactly EmberRange columns away, never in between. That column is searched from
// the top down: from layer 5 with a gap of 2, layers 7 to 3 are tried, and the first exposed,
// flammable cell not yet burning is taken. The 64-bit sums keep coordinates near the int32 limits
// from wrapping.
std::optional<CellKey> Target(const BattleState& s, const Ruleset& rules, const CellKey& src, int32_t dir,
                              const WeatherV3Rules& v3) {
    const HexCoord step = HexCoord::Direction(dir);
    const int64_t q = static_cast<int64_t>(src.Q) + static_cast<int64_t>(step.Q) * v3.EmberRange;
    const int64_t r = static_cast<int64_t>(src.R) + static_cast<int64_t>(step.R) * v3.EmberRange;
    if (q < INT32_MIN || q > INT32_MAX || r < INT32_MIN || r > INT32_MAX ||
        !BoundsMath::ContainsColumn(s.Bounds(), static_cast<int32_t>(q), static_cast<int32_t>(r))) {
        return std::nullopt;
    }
    const int64_t top = static_cast<int64_t>(src.Layer) + v3.EmberMaxLayerGap;
    const int64_t bottom = static_cast<int64_t>(src.Layer) - v3.EmberMaxLayerGap;
    for (int64_t layer = top; layer >= bottom; --layer) {
        if (layer < INT32_MIN || layer > INT32_MAX) {
            continue;
        }
        const CellKey cell(static_cast<int32_t>(q), static_cast<int32_t>(r), static_cast<int32_t>(layer));
        if ((s.Env == nullptr || !s.Env->Fire.Contains(cell)) && HazardWorld::IsExposed(s, cell) &&
            FireSystem::Flammable(s, rules, cell)) {
            return cell;
        }
    }
    return std::nullopt;
}

// Checks neither wind, rain nor the phase budget, so those are up to the caller. False means
// nothing was emitted or ignited.
bool Throw(EffectContext& ctx, const CellKey& src, int32_t dir, int32_t owner, int32_t tick) {
    const WeatherV3Rules* v3 = ctx.V3();
    if (v3 == nullptr) {
        return false;
    }
    const std::optional<CellKey> target = Target(ctx.State, ctx.Rules, src, dir, *v3);
    if (!target.has_value()) {
        return false;
    }
    // Emitted before Ignite, so the cast comes ahead of any events the new fire produces.
    EffectEvent& event = ctx.Emit(EffectKinds::EmberCast, tick, -1, owner);
    event.Cell = src;
    event.ToCell = *target;
    event.Amount = v3->EmberHeat;
    FireSystem::Ignite(ctx, *target, v3->EmberHeat, owner, 0, tick, -1);
    return true;
}

}  // namespace tarvik::FireEmbers
