/*
 * Advances the fires on the map by one step. Run lights the announced ignitions, takes a snapshot
 * of the burning cells, ages them one by one through Burn, spreads heat from that same snapshot
 * and last puts out enclosed fires. Burn ages a fire in one of three ways, depending on whether it
 * stands on the ground, sits in leaves or eats a terrain cell. The fire grid is read again between
 * steps, because an earlier change in the same step may have removed a fire that the snapshot
 * still lists.
 */
#include "core/env/fire/fire_phase.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/env/fire/fire_spread.h"
#include "core/env/fire/fire_system.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/queries/hazard_world.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/map_bounds.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"
#include "core/terrain/material_def.h"

namespace tarvik::FirePhase {
namespace {

constexpr std::string_view Burnt = "burnt";

// Leaves end when their hit points run out, or on the last burn phase unless a timing still holds
// the fire. With 5 Hp and a burn damage of 2 they drop to 3, then 1, and are gone in the third
// phase, provided BurnLeft lasts that long.
void BurnLeaves(EffectContext& ctx, const CellKey& k, const FireCell& fire, const OverlayCell& leaves, int32_t tick) {
    const int32_t hp = leaves.Hp - ctx.EnvRules()->MaterialBurnDamage;
    if (hp < 1 || (fire.BurnLeft <= 1 && !FireSystem::TimedActive(ctx, k))) {
        BurnedOut(ctx, k, OverlayKinds::Name(leaves.Kind).value_or(""), "", tick);
        ctx.RemoveOverlay(k, tick, -1, Burnt);
        return;
    }
    ctx.SetOverlay(k, leaves.WithHp(hp));
    // A timed fire can get here with BurnLeft already at 1; the floor keeps it at 1 instead of
    // storing 0.
    ctx.SetFire(k, fire.WithBurnLeft(std::max(1, fire.BurnLeft - 1)));
}

void BurnCell(EffectContext& ctx, const CellKey& k, const FireCell& fire, int32_t tick) {
    const std::optional<TerrainCell> cell = ctx.State.Terrain.TryGet(k);
    if (!cell.has_value()) {
        ctx.ClearFire(k, tick, -1, "lost");
        return;
    }
    // Taken from the cell as it was before the damage, because the events below name what burned
    // when the cell may already be gone.
    const std::string material = cell->MaterialId.Name();
    if (ctx.DamageCell(k, ctx.EnvRules()->MaterialBurnDamage, tick, -1, Burnt)) {
        BurnedOut(ctx, k, material, "", tick);
        return;
    }
    // Reached when the damage did not finish the cell: its burn phases are over and no timing
    // holds the fire, so it either turns into BurnsTo or is removed.
    if (fire.BurnLeft <= 1 && !FireSystem::TimedActive(ctx, k)) {
        const MaterialDef* def = ctx.Rules.Materials->TryGet(cell->MaterialId);
        const std::optional<std::string> burnsTo = def != nullptr ? def->BurnsTo : std::nullopt;
        ctx.ClearFire(k, tick, -1, "out");
        if (burnsTo.has_value()) {
            BurnedOut(ctx, k, material, *burnsTo, tick);
            ctx.TransformCell(k, *burnsTo, tick, -1, true);
        } else {
            BurnedOut(ctx, k, material, "", tick);
            ctx.RemoveCell(k, tick, -1, Burnt);
        }
        return;
    }
    ctx.SetFire(k, fire.WithBurnLeft(std::max(1, fire.BurnLeft - 1)));
}

void BurnSurface(EffectContext& ctx, const CellKey& k, const FireCell& fire, int32_t tick) {
    const CellKey below = k.Up(-1);
    const std::optional<TerrainCell> ground = ctx.State.Terrain.TryGet(below);
    if (!ground.has_value()) {
        ctx.ClearFire(k, tick, -1, "lost");
        return;
    }
    const std::vector<std::string>& burns = ctx.Rules.FireBurnsMaterials;
    // Ground of an unlisted material takes no damage, but the fire on it still counts down.
    if (std::find(burns.begin(), burns.end(), ground->MaterialId.Name()) != burns.end()) {
        ctx.DamageCell(below, ctx.EnvRules()->SurfaceBurnDamage, tick, -1, Burnt);
    }
    // Damaging the ground may have taken the fire with it. Without this check the SetFire below
    // would light it again from the old copy.
    if (!ctx.State.Env->Fire.Contains(k)) {
        return;
    }
    if (fire.BurnLeft > 1 || FireSystem::TimedActive(ctx, k)) {
        ctx.SetFire(k, fire.WithBurnLeft(std::max(1, fire.BurnLeft - 1)));
    } else {
        ctx.ClearFire(k, tick, -1, "out");
    }
}

}  // namespace

int32_t Run(EffectContext& ctx, int32_t lapNo, int32_t tick) {
    if (!ctx.HasEnv()) {
        return 0;
    }
    EnvState& env = *ctx.State.Env;
    // A copy, so the walk does not depend on the pending list staying unchanged while Ignite works
    // on the same environment.
    const std::vector<std::shared_ptr<ForecastItem>> pending = env.Pending;
    for (const std::shared_ptr<ForecastItem>& item : pending) {
        if (item->Kind == ForecastKinds::Ignition) {
            FireSystem::Ignite(ctx, item->Center, ctx.EnvRules()->LightningHeat, -1, 0, tick, -1);
        }
    }
    // Tested after the ignitions, so a fire lit just above is aged and spreads in this same step.
    if (env.Fire.Count() == 0) {
        return 0;
    }
    // The snapshot feeds both ageing and spread: a source that burns out in the loop below still
    // gives off heat, while fires lit by Spread do not age until the next step.
    std::vector<FireSource> sources;
    for (const CellKey& key : env.Fire.SortedKeys()) {
        sources.emplace_back(key, *env.Fire.TryGet(key));
    }
    for (const FireSource& source : sources) {
        Burn(ctx, source.first, tick);
    }
    const int32_t lit = Spread(ctx, sources, lapNo, tick);
    // Running last, this also covers the fires just lit; the returned count still includes those
    // it puts out.
    Smother(ctx, tick);
    return lit;
}

void Burn(EffectContext& ctx, const CellKey& k, int32_t tick) {
    // Looked up again rather than taken from the snapshot, since burning an earlier source may
    // have ended this fire.
    const std::optional<FireCell> fire = ctx.State.Env->Fire.TryGet(k);
    if (!fire.has_value()) {
        return;
    }
    if (fire->Kind == FireKind::Surface) {
        BurnSurface(ctx, k, *fire, tick);
        return;
    }
    const std::optional<OverlayCell> overlay = ctx.State.Env->Overlay.TryGet(k);
    if (overlay.has_value() && OverlayKinds::IsLeafy(overlay->Kind)) {
        BurnLeaves(ctx, k, *fire, *overlay, tick);
    } else {
        BurnCell(ctx, k, *fire, tick);
    }
}

void BurnedOut(EffectContext& ctx, const CellKey& k, std::string_view from, std::string_view to, int32_t tick) {
    EffectEvent& event = ctx.Emit(EffectKinds::CellBurnedOut, tick, -1, -1);
    event.Cell = k;
    std::string detail(from);
    detail += '>';
    detail += to;
    event.Detail = std::move(detail);
}

int32_t Spread(EffectContext& ctx, std::span<const FireSource> sources, int32_t lapNo, int32_t tick) {
    std::vector<SpreadCandidate> list = FireSpread::Compute(ctx.State, ctx.Rules, sources);
    FireSpread::SortForCut(list, ctx.State.Seed, lapNo);
    const int32_t cap = EnvironmentRules::ByRadius(ctx.EnvRules()->MaxNewIgnitionsPerPhase, ctx.State.Bounds().Radius);
    int32_t lit = 0;
    for (const SpreadCandidate& candidate : list) {
        if (lit >= cap) {
            break;
        }
        // Ignite repeats its checks against the current state, so a candidate can be refused here.
        // Refusals do not use up the cap, and the next hottest cell gets its chance.
        if (FireSystem::Ignite(ctx, candidate.Cell, candidate.Heat, candidate.Owner, 0, tick, -1)) {
            ++lit;
        }
    }
    if (lit > 0) {
        ctx.Emit(EffectKinds::FireSpread, tick, -1, -1).Amount = lit;
    }
    return lit;
}

void Smother(EffectContext& ctx, int32_t tick) {
    for (const CellKey& k : ctx.State.Env->Fire.SortedKeys()) {
        if (!Enclosed(ctx, k.Up(1))) {
            continue;
        }
        // One open side on the fire's own layer is enough to keep it alive; the cell below is not
        // looked at.
        bool enclosed = true;
        const HexCoord column(k.Q, k.R);
        for (int dir = 0; dir < 6 && enclosed; ++dir) {
            const HexCoord n = column.Neighbor(dir);
            enclosed = Enclosed(ctx, CellKey(n.Q, n.R, k.Layer));
        }
        if (enclosed) {
            ctx.ClearFire(k, tick, -1, "smother");
        }
    }
}

bool Enclosed(const EffectContext& ctx, const CellKey& k) {
    return ctx.State.Terrain.IsSolid(k) || HazardWorld::IsWater(ctx.State, k);
}

}  // namespace tarvik::FirePhase
