/*
 * Decides whether a lightning strike starts a fire, and sets it. AfterStrike and Leaf both follow
 * the same route: Chance works out a percentage from the cell and the weather, Roll tests it
 * against a seeded value, and Force places the fire. No generator state is kept, so the same state
 * and cell give the same roll. RiskLevel reuses Chance to rate a zone without rolling or changing
 * anything.
 */
#include "core/env/disasters/lightning_ignite.h"

#include <algorithm>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/effects/effect_context.h"
#include "core/env/fire/fire_system.h"
#include "core/env/queries/hazard_world.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/map_bounds.h"
#include "core/rules/environment_rules.h"
#include "core/rules/object_types.h"
#include "core/rules/ruleset.h"
#include "core/rules/weather_v3_rules.h"
#include "core/terrain/surface_query.h"

namespace tarvik::LightningIgnite {
namespace {

// Fills the top 16 bits of the roll key, which the three packed coordinates leave free.
constexpr uint64_t RollSalt = 0xe7a1000000000000ull;
constexpr uint64_t VersionSalt = 25214903917ull;
constexpr int32_t RiskHeadroom = 4;

bool HoldsTree(const BattleState& s, const TerrainCell& cell) {
    if (cell.ObjectId == 0 || s.Env == nullptr) {
        return false;
    }
    const MapObject* object = s.Env->Objects.Get(cell.ObjectId);
    return object != nullptr && ObjectTypes::IsTree(object->Type);
}

}  // namespace

void AfterStrike(EffectContext& ctx, const CellKey& struck, int32_t tick) {
    const BattleState& s = ctx.State;
    // Without the later rules there is no roll: a solid cell is passed to the fire system with the
    // lightning's heat, and any other cell is left alone.
    if (ctx.V3() == nullptr) {
        if (s.Terrain.IsSolid(struck)) {
            FireSystem::Ignite(ctx, struck, ctx.EnvRules()->LightningHeat, -1, 0, tick, -1);
        }
        return;
    }
    CellKey cell = struck;
    // A strike can end in a cell that is not solid; the fire then belongs to the first solid cell
    // below, and a column with none gets no fire.
    if (!s.Terrain.IsSolid(struck)) {
        const std::optional<int32_t> below =
            SurfaceQuery::FirstSolidAtOrBelow(s.Terrain, struck.Q, struck.R, struck.Layer, s.Bounds().MinLayer);
        if (!below.has_value()) {
            return;
        }
        cell = CellKey(struck.Q, struck.R, *below);
    }
    // A strike outside the world phase counts as a shell's, which changes both the chance in light
    // rain and the roll's key.
    const bool shell = !ctx.InWorldPhase();
    const int32_t pct = Chance(s, ctx.Rules, cell, shell);
    // The roll is keyed on the struck cell, not on the ground found below it.
    if (Roll(s, struck, pct, shell)) {
        Force(ctx, cell, -1, tick, -1);
    }
}

bool Leaf(EffectContext& ctx, const CellKey& k, int32_t tick) {
    if (ctx.V3() == nullptr) {
        return false;
    }
    const bool shell = !ctx.InWorldPhase();
    if (!Roll(ctx.State, k, Chance(ctx.State, ctx.Rules, k, shell), shell)) {
        return false;
    }
    // A successful roll is not yet a fire: Force can still refuse, and its answer is what the
    // caller gets.
    return Force(ctx, k, -1, tick, -1);
}

int32_t Chance(const BattleState& s, const Ruleset& rules, const CellKey& k, bool shell) {
    if (!rules.HasWeatherV3() || s.Env == nullptr) {
        return 0;
    }
    const WeatherV3Rules& v3 = *rules.Environment->V3;
    // A cell with no base chance leaves here, so the dry-weather bonus cannot make an unlisted
    // material burn.
    int32_t chance = BaseChance(s, rules, v3, k);
    if (chance <= 0) {
        return 0;
    }
    const int32_t rain = HazardWorld::RainAtCell(s, k);
    if (rain > 1) {
        return 0;
    }
    const EnvState& env = *s.Env;
    if (env.Sky == Sky::DryStorm || env.Sky == Sky::HeatWave || env.DryStreak >= v3.DryStreakBonusAt) {
        chance += v3.LightningDryBonusPct;
    }
    const int32_t wet = std::clamp(HazardWorld::Wet(s, k), 0, 3);
    // A wetness level beyond the end of the table counts as 0 percent, so a short table prevents
    // ignition rather than reading out of range.
    const int32_t wetPct = static_cast<size_t>(wet) < v3.LightningWetPct.size() ? v3.LightningWetPct[wet] : 0;
    // A base of 40 with a bonus of 10 and a wetness factor of 50 gives 25; a shell in rain of 1
    // then gets 13. The halving rounds up, so a chance of 1 survives it.
    int32_t result = chance * wetPct / 100;
    if (rain == 1 && shell) {
        result = (result + 1) / 2;
    }
    return std::min(v3.LightningMaxPct, result);
}

// The overlay is tested before the terrain, so a bush or foliage cell takes its own chance
// whatever material lies in the same cell.
int32_t BaseChance(const BattleState& s, const Ruleset& rules, const WeatherV3Rules& v3, const CellKey& k) {
    if (s.Env != nullptr) {
        const OverlayKind kind = s.Env->Overlay.KindAt(k);
        if (kind == OverlayKind::Bush) {
            return v3.LightningBushPct;
        }
        if (kind == OverlayKind::Foliage) {
            return v3.LightningLeafPct;
        }
    }
    const std::optional<TerrainCell> cell = s.Terrain.TryGet(k);
    if (!cell.has_value()) {
        return 0;
    }
    (void)rules;
    // Wood belonging to a tree object uses the trunk chance; other wood, or wood whose object
    // cannot be found, uses the plain one.
    if (cell->MaterialId == std::string_view("wood")) {
        return HoldsTree(s, *cell) ? v3.LightningTrunkPct : v3.LightningWoodPct;
    }
    if (cell->MaterialId == std::string_view("turf")) {
        return v3.LightningTurfPct;
    }
    return 0;
}

bool Roll(const BattleState& s, const CellKey& k, int32_t pct, bool shell) {
    if (pct <= 0) {
        return false;
    }
    // Each coordinate is cut to 16 bits so that a negative one cannot spill into its neighbours'
    // bits: -1 becomes 0xFFFF.
    const uint64_t key = RollSalt | ((static_cast<uint64_t>(static_cast<uint32_t>(k.Q)) & 0xFFFFull) << 32) |
                         ((static_cast<uint64_t>(static_cast<uint32_t>(k.R)) & 0xFFFFull) << 16) |
                         (static_cast<uint64_t>(static_cast<uint32_t>(k.Layer)) & 0xFFFFull);
    uint64_t base = s.Seed;
    if (shell) {
        // Mixing in the state version lets repeated shells on one cell roll differently within a
        // phase. Adding 1 keeps version 0 from cancelling the salt.
        base ^= (static_cast<uint64_t>(s.Version) + 1) * VersionSalt;
    }
    const uint32_t phase = s.Env != nullptr ? static_cast<uint32_t>(s.Env->PhaseNo) : 0;
    const uint64_t value = DeterministicRng::Mix(key ^ base ^ (static_cast<uint64_t>(phase) << 40)) % 100;
    // The value runs from 0 to 99, so 25 percent succeeds on 0 to 24 and 100 percent succeeds
    // every time.
    return value < static_cast<uint64_t>(pct);
}

bool Force(EffectContext& ctx, const CellKey& k, int32_t owner, int32_t tick, int32_t projectileId) {
    if (!ctx.HasEnv() || ctx.State.Env->Fire.Contains(k)) {
        return false;
    }
    int32_t igniteHeat = 0;
    int32_t burnPhases = 0;
    // Flammable also fills in the two numbers, but only the burn time is used here; the ignition
    // heat is ignored because the roll has already decided.
    if (!FireSystem::Flammable(ctx.State, ctx.Rules, k, igniteHeat, burnPhases) ||
        HazardWorld::InZone(ctx.State, "fireBreak", k) || ctx.State.Env->Fire.Count() >= FireSystem::MaxBurning(ctx)) {
        return false;
    }
    const int32_t burnLeft = std::max(1, burnPhases);
    // The event follows only when SetFire accepts the cell, so a refused fire is not announced.
    if (!ctx.SetFire(k, FireCell(burnLeft, FireKind::Material, owner))) {
        return false;
    }
    FireSystem::Emit(ctx, k, owner, burnLeft, FireKind::Material, tick, projectileId);
    return true;
}

// Takes the highest chance over the centre column and its six neighbours, looking in each at the
// top solid cell and the four cells above it, where bushes or foliage may be. The chance is the
// world-phase one, so light rain does not halve it.
int32_t RiskLevel(const EffectContext& ctx, const CellKey& center) {
    if (ctx.V3() == nullptr) {
        return 0;
    }
    const BattleState& s = ctx.State;
    int32_t best = 0;
    bool any = false;
    const HexCoord middle(center.Q, center.R);
    for (int32_t i = -1; i < 6; ++i) {
        const HexCoord column = i < 0 ? middle : middle.Neighbor(i);
        const std::optional<int32_t> top = HazardWorld::TopSolid(s, column.Q, column.R);
        if (!top.has_value()) {
            continue;
        }
        for (int64_t layer = *top; layer <= int64_t{*top} + RiskHeadroom; ++layer) {
            const int32_t chance =
                Chance(s, ctx.Rules, CellKey(column.Q, column.R, static_cast<int32_t>(layer)), false);
            best = any ? std::max(best, chance) : chance;
            any = true;
        }
    }
    if (best <= 0) {
        return 0;
    }
    // A best chance of 1 to 29 gives risk 1, 30 to 59 gives 2, and 60 or more gives 3.
    if (best < 30) {
        return 1;
    }
    return best < 60 ? 2 : 3;
}

}  // namespace tarvik::LightningIgnite
