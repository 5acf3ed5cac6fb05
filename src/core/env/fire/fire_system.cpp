/*
 * Decides whether a cell may catch fire, lights it, and clears fires on request. Flammable
 * supplies the cell's values, Threshold adjusts them for wetness and sky, and CanIgnite combines
 * both with the fire breaks and rain; Ignite and AddSurface then apply the burning cap and emit an
 * event once the context has accepted the fire. Spill chains these together: it gets its cells
 * from FireSpill, frees space under the cap with MakeRoom, lights the cells and damages the tanks
 * standing on them. Timed fires are kept in FireTimes and end through OnTurnStart.
 */
#include "core/env/fire/fire_system.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <unordered_set>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/env/fire/fire_spill.h"
#include "core/env/queries/hazard_world.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/map_bounds.h"
#include "core/rules/effect_def.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"
#include "core/terrain/material_def.h"

namespace tarvik::FireSystem {
namespace {

constexpr std::string_view FireBreak = "fireBreak";

/// Heavy rain at the cell keeps fire out under the later-generation rules.
bool RainBlocks(const BattleState& s, const Ruleset& rules, const CellKey& k) {
    // Level 1 rain does not block; level 2 and above does.
    return rules.HasWeatherV3() && HazardWorld::RainAtCell(s, k) > 1;
}

bool HasEnvironment(const BattleState& s, const Ruleset& rules) {
    return s.Env != nullptr && rules.Environment != nullptr;
}

}  // namespace

bool Flammable(const BattleState& s, const Ruleset& rules, const CellKey& k, int32_t& igniteHeat, int32_t& burnPhases) {
    // Cleared first, so every false return leaves both outputs at 0.
    igniteHeat = 0;
    burnPhases = 0;
    if (!HasEnvironment(s, rules)) {
        return false;
    }
    if (s.Env->Overlay.IsLeafy(k)) {
        igniteHeat = rules.Environment->LeafIgniteHeat;
        burnPhases = rules.Environment->LeafBurnPhases;
        return true;
    }
    const MaterialDef* material = HazardWorld::Material(s, rules, k);
    if (material == nullptr || !material->Flammable()) {
        return false;
    }
    igniteHeat = material->IgniteHeat;
    burnPhases = material->BurnPhases;
    return true;
}

bool Flammable(const BattleState& s, const Ruleset& rules, const CellKey& k) {
    int32_t igniteHeat = 0;
    int32_t burnPhases = 0;
    return Flammable(s, rules, k, igniteHeat, burnPhases);
}

int32_t Threshold(const BattleState& s, int32_t igniteHeat, const CellKey& k) {
    const int32_t heatWave = s.Env != nullptr && s.Env->Sky == Sky::HeatWave ? 1 : 0;
    // An igniteHeat of 4 at wetness 1 in a heat wave gives 4 + 2 - 1 = 5. The result can drop to
    // 0, but CanIgnite refuses heat below 1 anyway.
    return igniteHeat + 2 * HazardWorld::Wet(s, k) - heatWave;
}

bool CanIgnite(const BattleState& s, const Ruleset& rules, const CellKey& k, int32_t heat) {
    if (heat <= 0 || s.Env == nullptr || s.Env->Fire.Contains(k)) {
        return false;
    }
    int32_t igniteHeat = 0;
    int32_t burnPhases = 0;
    if (!Flammable(s, rules, k, igniteHeat, burnPhases)) {
        return false;
    }
    if (HazardWorld::InZone(s, FireBreak, k) || RainBlocks(s, rules, k)) {
        return false;
    }
    return heat >= Threshold(s, igniteHeat, k);
}

int32_t MaxBurning(const EffectContext& ctx) {
    const EnvironmentRules* rules = ctx.EnvRules();
    if (rules == nullptr) {
        return 0;
    }
    return EnvironmentRules::ByRadius(rules->MaxBurningCells, ctx.State.Bounds().Radius);
}

bool Ignite(EffectContext& ctx, const CellKey& k, int32_t heat, int32_t owner, int32_t burnPhases, int32_t tick,
            int32_t projectileId) {
    if (!ctx.HasEnv() || !CanIgnite(ctx.State, ctx.Rules, k, heat)) {
        return false;
    }
    // At the cap nothing new is lit, and a MaxBurning of 0 blocks every fire. Callers that want
    // space must clear it beforehand, as Spill does with MakeRoom.
    if (ctx.State.Env->Fire.Count() >= MaxBurning(ctx)) {
        return false;
    }
    int32_t igniteHeat = 0;
    int32_t ownPhases = 0;
    (void)Flammable(ctx.State, ctx.Rules, k, igniteHeat, ownPhases);
    const int32_t phases = burnPhases > 0 ? burnPhases : ownPhases;
    // The context can refuse the fire; the event is then left out, so FireIgnited always stands
    // for a fire that was set.
    if (!ctx.SetFire(k, FireCell(std::max(1, phases), FireKind::Material, owner))) {
        return false;
    }
    Emit(ctx, k, owner, phases, FireKind::Material, tick, projectileId);
    return true;
}

bool AddSurface(EffectContext& ctx, const CellKey& fireCell, int32_t burnLeft, int32_t heat, int32_t owner,
                int32_t tick, int32_t projectileId) {
    if (burnLeft <= 0 || !ctx.HasEnv()) {
        return false;
    }
    const BattleState& s = ctx.State;
    if (s.Terrain.IsSolid(fireCell) || HazardWorld::IsWater(s, fireCell) || s.Env->Fire.Contains(fireCell) ||
        RainBlocks(s, ctx.Rules, fireCell)) {
        return false;
    }
    // Leaves follow the material rules: the heat must reach their threshold and they burn for
    // their own phases, not burnLeft. On a bare cell heat is not tested at all.
    if (s.Env->Overlay.IsLeafy(fireCell)) {
        return Ignite(ctx, fireCell, heat, owner, 0, tick, projectileId);
    }
    // Tested after the leaf branch because Ignite makes both of these checks itself.
    if (HazardWorld::InZone(s, FireBreak, fireCell) || s.Env->Fire.Count() >= MaxBurning(ctx)) {
        return false;
    }
    if (!ctx.SetFire(fireCell, FireCell(burnLeft, FireKind::Surface, owner))) {
        return false;
    }
    Emit(ctx, fireCell, owner, burnLeft, FireKind::Surface, tick, projectileId);
    return true;
}

void Emit(EffectContext& ctx, const CellKey& k, int32_t owner, int32_t left, FireKind kind, int32_t tick,
          int32_t projectileId) {
    EffectEvent& event = ctx.Emit(EffectKinds::FireIgnited, tick, projectileId, owner);
    event.Cell = k;
    event.Amount = left;
    event.Detail = std::string(FireCell::KindName(kind));
}

void MakeRoom(EffectContext& ctx, std::span<const CellKey> cells, int32_t heat, int32_t tick, int32_t projectileId) {
    if (!ctx.HasEnv()) {
        return;
    }
    const BattleState& s = ctx.State;
    const EnvState& env = *s.Env;
    std::unordered_set<CellKey> keep;
    int64_t need = 0;
    // A spill cell can need two places, one for the fire standing above it and one for the cell
    // itself. Three cells with free space above, one of them ignitable, need 4; with 18 fires and
    // a cap of 20 the excess is 2.
    for (const CellKey& c : cells) {
        const CellKey above = c.Up(1);
        keep.insert(c);
        keep.insert(above);
        if (!env.Fire.Contains(above) && !HazardWorld::IsWater(s, above)) {
            ++need;
        }
        if (CanIgnite(s, ctx.Rules, c, heat)) {
            ++need;
        }
    }
    int64_t excess = need + env.Fire.Count() - MaxBurning(ctx);
    if (excess <= 0) {
        return;
    }
    struct Candidate {
        CellKey Cell;
        int32_t BurnLeft;
    };
    std::vector<Candidate> candidates;
    for (const CellKey& key : env.Fire.SortedKeys()) {
        if (keep.contains(key)) {
            continue;
        }
        if (env.DisasterBalance.has_value()) {
            const auto timing = env.FireTimes.find(key);
            // A fire started on turn 4 with MinTurns 3 is protected on turn 6 and may be cleared
            // from turn 7. Fires without a timing have no such protection.
            if (timing != env.FireTimes.end() &&
                s.TurnNo - timing->second.StartedTurn < env.DisasterBalance->MinTurns) {
                continue;
            }
        }
        candidates.push_back({key, env.Fire.TryGet(key)->BurnLeft});
    }
    // Already in CellKey order, so a stable sort keeps that order among equal BurnLeft.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.BurnLeft < b.BurnLeft; });
    for (const Candidate& candidate : candidates) {
        if (excess <= 0) {
            break;
        }
        // The first fire the context will not let it touch ends the clearing; later candidates are
        // not tried, so some excess may remain.
        if (!ctx.CanTouchFire(candidate.Cell)) {
            break;
        }
        if (ctx.ClearFire(candidate.Cell, tick, projectileId, "cap")) {
            --excess;
        }
    }
}

int32_t Spill(EffectContext& ctx, const CellKey& impact, int32_t ownerSeat, const EffectDef& def, int32_t tick,
              int32_t projectileId) {
    const int32_t owner = ownerSeat < 0 ? ctx.ActorSeat : ownerSeat;
    BattleState& s = ctx.State;
    // The spill needs solid ground with an open cell above it and at least one burn cycle;
    // otherwise nothing is lit and no tank is hurt.
    if (!s.Terrain.IsSolid(impact) || s.Terrain.IsSolid(impact.Up(1)) || def.Cycles <= 0) {
        return 0;
    }
    const std::vector<CellKey> cells =
        FireSpill::SpreadCells(ctx, impact, def, std::min(def.MaxCells, MaxBurning(ctx)));
    const int32_t heat = std::max(1, def.Heat);
    // Must come before the lighting loop, since AddSurface and Ignite both refuse once the cap is
    // reached.
    MakeRoom(ctx, cells, heat, tick, projectileId);
    std::unordered_set<CellKey> lit;
    for (const CellKey& c : cells) {
        // Two separate statements on purpose: joined by || directly, a successful surface fire
        // would skip the material fire. A cell that gets both still counts once in lit.
        const bool surface = AddSurface(ctx, c.Up(1), def.Cycles, heat, owner, tick, projectileId);
        const bool material = Ignite(ctx, c, heat, owner, 0, tick, projectileId);
        if (surface || material) {
            lit.insert(c);
        }
    }
    const std::unordered_set<CellKey> spilled(cells.begin(), cells.end());
    for (const TankState& tank : s.Tanks) {
        if (!tank.Alive) {
            continue;
        }
        const CellKey& support = tank.Support;
        bool hit = lit.contains(support);
        // Under the later-generation rules the burning fluid also hurts a tank on a covered cell
        // that did not light, if heavy rain falls there or, with DisasterInteractions, the cell is
        // flooded.
        if (!hit && ctx.Rules.HasWeatherV3() && spilled.contains(support)) {
            hit = HazardWorld::RainAtCell(s, support.Up(1)) > 1 ||
                  (ctx.Rules.DisasterInteractions && HazardWorld::FloodedAt(s, support.Up(1)));
        }
        if (hit) {
            ctx.DamageTank(tank.Seat, def.TankDamage, tick, projectileId, "fire");
        }
    }
    return static_cast<int32_t>(lit.size());
}

int32_t Extinguish(EffectContext& ctx, const CellKey& center, int32_t radius, std::string_view reason, int32_t tick,
                   int32_t projectileId) {
    if (!ctx.HasEnv() || ctx.State.Env->Fire.Count() == 0) {
        return 0;
    }
    int32_t cleared = 0;
    for (const CellKey& key : ctx.State.Env->Fire.SortedKeys()) {
        // Two columns away and one layer up is distance 3, so radius 3 clears it and radius 2 does
        // not. The 64-bit sum keeps far-apart coordinates from overflowing.
        const int64_t distance = HexCoord::Distance64(center.Q, center.R, key.Q, key.R) +
                                 std::abs(static_cast<int64_t>(key.Layer) - center.Layer);
        if (distance <= radius && ctx.ClearFire(key, tick, projectileId, reason)) {
            ++cleared;
        }
    }
    return cleared;
}

int32_t ExtinguishNear(EffectContext& ctx, std::span<const CellKey> cells, int32_t tick, int32_t projectileId) {
    if (!ctx.HasEnv() || ctx.State.Env->Fire.Count() == 0 || cells.empty()) {
        return 0;
    }
    // The set drops cells shared by neighbouring entries and fixes the clearing order to CellKey
    // order, whatever the order of the input.
    std::set<CellKey> near;
    for (const CellKey& c : cells) {
        near.insert(c);
        near.insert(c.Up(1));
        near.insert(c.Up(-1));
        const HexCoord column(c.Q, c.R);
        for (int dir = 0; dir < 6; ++dir) {
            const HexCoord n = column.Neighbor(dir);
            near.insert(CellKey(n.Q, n.R, c.Layer));
        }
    }
    int32_t cleared = 0;
    for (const CellKey& key : near) {
        if (ctx.State.Env->Fire.Contains(key) && ctx.ClearFire(key, tick, projectileId, "dirt")) {
            ++cleared;
        }
    }
    return cleared;
}

bool TimedActive(const EffectContext& ctx, const CellKey& key) {
    const EnvState* env = ctx.Env();
    if (env == nullptr || !env->DisasterBalance.has_value()) {
        return false;
    }
    const auto timing = env->FireTimes.find(key);
    // With ExpiresTurn 8 the timing holds through turn 7 and ends on turn 8, the same turn on
    // which OnTurnStart collects it.
    return timing != env->FireTimes.end() && ctx.State.TurnNo < timing->second.ExpiresTurn;
}

void OnTurnStart(EffectContext& ctx, int32_t tick) {
    EnvState* env = ctx.Env();
    if (env == nullptr || !env->DisasterBalance.has_value() || env->FireTimes.empty()) {
        return;
    }
    // Collected first, because clearing fires or erasing timings during the walk could invalidate
    // the FireTimes iterator.
    std::vector<CellKey> expired;
    for (const auto& [key, timing] : env->FireTimes) {
        if (timing.ExpiresTurn <= ctx.State.TurnNo) {
            expired.push_back(key);
        }
    }
    for (const CellKey& key : expired) {
        // When no fire was cleared, the timing is dropped here; otherwise the stale entry would be
        // picked up again at each turn start.
        if (!ctx.ClearFireForced(key, tick, -1, "out")) {
            env->FireTimes.erase(key);
        }
    }
}

}  // namespace tarvik::FireSystem
