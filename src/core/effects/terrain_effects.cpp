/*
 * Applies blasts and added dirt to the terrain, with extra rules when the battle has an
 * environment. Explode announces the blast, hits the cells in order, runs the environment's
 * follow-up and damages tanks last. For each solid cell, EnvExplode::CellHit may take over from
 * the plain damage, and AfterCells then deals with leafy overlays and boulders. AddDirt is the
 * opposite path: it fills empty cells and can mark tanks as buried. The EnvExplode functions that
 * read the environment's rules or state rely on the caller having checked HasEnv.
 */
#include "core/effects/terrain_effects.h"

#include <algorithm>
#include <string>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/boulder_motion.h"
#include "core/effects/dirt_burial.h"
#include "core/effects/effect_context.h"
#include "core/effects/effect_shapes.h"
#include "core/env/fire/fire_system.h"
#include "core/env/queries/env_query.h"
#include "core/env/water/water_pour.h"
#include "core/maps/map_bounds.h"
#include "core/rules/object_types.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/map_object.h"

namespace tarvik {
namespace {

std::optional<std::string> ShapeName(EffectShape shape) {
    switch (shape) {
        case EffectShape::Prism:
            return "prism";
        case EffectShape::Lens:
            return "lens";
        case EffectShape::Line:
            return "line";
        default:
            return std::nullopt;
    }
}

int32_t Percent(int32_t value, int32_t percent) {
    // The product is taken in 64 bits and the division drops the fraction, so 50 percent of 7 is
    // 3.
    return static_cast<int32_t>(int64_t{value} * percent / 100);
}

/// The blast's damage at a cell: full without falloff, else fading over the shape's reach.
int32_t CellAmount(const EffectDef& def, const CellKey& center, const CellKey& k, int32_t reach) {
    if (def.NoCellFalloff) {
        return def.CellDamage;
    }
    return EffectShapes::Falloff(def.CellDamage, EffectShapes::ShapeDistance(def, center, k), reach);
}

}  // namespace

namespace TerrainEffects {

void Explode(EffectContext& ctx, const CellKey& center, const EffectDef& def, int32_t directSeat, int32_t tick,
             int32_t projectileId) {
    EffectEvent& event = ctx.Emit(EffectKinds::Exploded, tick, projectileId, -1);
    event.Cell = center;
    event.Amount = def.Radius;
    event.Detail = ShapeName(def.Shape);

    const int32_t reach = EffectShapes::ShapeReach(def);
    const std::vector<CellKey> cells = EffectShapes::Ordered(center, def);
    // Taken before any cell breaks, so a tank whose floor the blast removes still counts as standing on it.
    std::optional<std::vector<int32_t>> standing;
    if (def.TankOnSupportOnly) {
        standing = TanksOnCells(ctx, cells, center, def.TankSupportHexRadius);
    }
    const bool env = ctx.HasEnv();
    if (env) {
        // Set before the first cell is hit, so anything set off by the hits can already read this
        // blast's centre.
        ctx.LastBlastCenter = center;
    }
    for (const CellKey& k : cells) {
        // Tested at each cell's turn rather than up front, because an earlier hit may have removed
        // or changed cells later in the list.
        if (!ctx.Terrain().IsSolid(k)) {
            continue;
        }
        const int32_t amount = CellAmount(def, center, k, reach);
        // True means CellHit dealt with the cell completely; hitting it again below would count
        // the blast twice.
        if (env && EnvExplode::CellHit(ctx, k, amount, def, tick, projectileId)) {
            continue;
        }
        ctx.DamageCell(k, amount, tick, projectileId);
    }
    if (env) {
        EnvExplode::AfterCells(ctx, center, def, cells, reach, tick, projectileId);
    }
    if (def.TankDamage < 1) {
        return;
    }
    if (standing.has_value()) {
        // Tanks picked by their support take the full damage with no falloff, and directSeat plays
        // no part in this branch.
        for (const int32_t seat : *standing) {
            ctx.DamageTank(seat, def.TankDamage, tick, projectileId, "blast");
        }
        return;
    }
    for (const TankState& tank : ctx.State.Tanks) {
        if (!tank.Alive) {
            continue;
        }
        const bool direct = tank.Seat == directSeat;
        // A directly hit tank counts as distance 0 wherever its body is. Tank falloff runs over
        // def.Radius, while the cells above fade over the shape's reach.
        const int32_t distance = direct ? 0 : tank.DistanceTo(center, ctx.TankHeight());
        ctx.DamageTank(tank.Seat, EffectShapes::Falloff(def.TankDamage, distance, def.Radius), tick, projectileId,
                       direct ? "direct" : "blast");
    }
}

std::vector<int32_t> TanksOnCells(const EffectContext& ctx, std::span<const CellKey> cells, const CellKey& center,
                                  int32_t hexRadius) {
    std::vector<int32_t> seats;
    for (const TankState& tank : ctx.State.Tanks) {
        if (!tank.Alive) {
            continue;
        }
        const bool onCell = std::find(cells.begin(), cells.end(), tank.Support) != cells.end();
        // Widens the selection to tanks whose support lies on the centre's own layer within
        // hexRadius columns, even if that cell is not in the blast. A radius of 0 or less turns
        // this off.
        const bool nearCenter = hexRadius > 0 && tank.Support.Layer == center.Layer &&
                                HexCoord::Distance(tank.Support.Q, tank.Support.R, center.Q, center.R) <= hexRadius;
        if (onCell || nearCenter) {
            seats.push_back(tank.Seat);
        }
    }
    return seats;
}

int32_t AddDirt(EffectContext& ctx, const CellKey& center, const EffectDef& def, int32_t hexDir, int32_t tick,
                int32_t projectileId, bool buryTanks) {
    const std::string material = def.Material.value_or("soil");
    const MapBounds& bounds = ctx.State.Bounds();
    const bool env = ctx.HasEnv();
    std::vector<CellKey> added;
    int32_t count = 0;
    for (const CellKey& k : EffectShapes::Ordered(center, def, hexDir)) {
        // Passing -1 as the seat exempts no tank, so dirt never fills a cell that a tank's body
        // occupies.
        if (!BoundsMath::Contains(bounds, k) || ctx.Terrain().IsSolid(k) || ctx.State.TankOccupying(k, -1) >= 0) {
            continue;
        }
        if (!ctx.AddCell(k, material, tick, projectileId)) {
            continue;
        }
        if (buryTanks) {
            for (const TankState& tank : ctx.State.Tanks) {
                // Looks for the cell directly above the body: with support 4 and tank height 2 the
                // body fills 5 and 6, and dirt at 7 marks the tank. It runs only after AddCell
                // succeeded, so refused dirt buries no one.
                if (tank.Alive && tank.Support.Up(ctx.TankHeight() + 1) == k) {
                    DirtBurial::Mark(ctx, tank.Seat, tick);
                }
            }
        }
        ++count;
        if (env) {
            added.push_back(k);
        }
    }
    if (env && !added.empty()) {
        // Called once with all the new cells, after the loop, so fires are checked against the
        // finished heap.
        FireSystem::ExtinguishNear(ctx, added, tick, projectileId);
    }
    return count;
}

int32_t AddDirt(EffectContext& ctx, const CellKey& center, const EffectDef& def, int32_t hexDir, int32_t tick,
                int32_t projectileId) {
    return AddDirt(ctx, center, def, hexDir, tick, projectileId, false);
}

int32_t AddDirt(EffectContext& ctx, const CellKey& center, const EffectDef& def, int32_t tick, int32_t projectileId) {
    return AddDirt(ctx, center, def, 0, tick, projectileId, false);
}

}  // namespace TerrainEffects

namespace EnvExplode {

// Weakens a blast centred in water: the radius shrinks by one, 3 to 2, but never below 0, and the
// heat is cleared, so the heat rules in CellHit no longer apply. The change is made on a copy,
// leaving the shared definition intact. Explode does not call this, so a caller has to pass it the
// result.
EffectDef ForCenter(const EffectContext& ctx, const CellKey& air, const EffectDef& def) {
    if (!ctx.HasEnv() || !EnvQuery::IsWater(ctx.State, air)) {
        return def;
    }
    EffectDef damped = def.Copy();
    damped.Radius = std::max(0, def.Radius - 1);
    damped.Heat = 0;
    return damped;
}

// Returns false only when the cell is missing or its material unknown, which leaves the plain
// damage to the caller. Mud and heat scale the damage one after the other, each rounding down: 50
// at 50 percent and then 150 percent becomes 25 and then 37.
bool CellHit(EffectContext& ctx, const CellKey& cell, int32_t damage, const EffectDef& def, int32_t tick,
             int32_t projectileId) {
    const std::optional<TerrainCell> solid = ctx.Terrain().TryGet(cell);
    if (!solid.has_value()) {
        return false;
    }
    const MaterialDef* material = ctx.Rules.Materials->TryGet(solid->MaterialId);
    if (material == nullptr) {
        return false;
    }
    if (material->MudCapable && EnvQuery::IsMud(ctx.State, ctx.Rules, cell)) {
        damage = Percent(damage, ctx.EnvRules()->MudDamagePct);
    }
    if (def.Heat > 0 && material->HeatDamagePct != 100) {
        damage = Percent(damage, material->HeatDamagePct);
    }
    // Compared after the scaling above, so mud can save a brittle cell and heat can break it.
    // Under the threshold the cell takes ordinary damage below.
    if (material->Brittle && damage >= material->BrittleDamage) {
        if (ctx.RemoveCell(cell, tick, projectileId, "shattered")) {
            Shards(ctx, cell, tick, projectileId);
        }
        return true;
    }
    // A true result is treated as the cell being destroyed, which is when meltwater is poured in
    // its place. Otherwise the cell may change material, judged by the blast's heat and not by the
    // damage dealt.
    if (ctx.DamageCell(cell, damage, tick, projectileId)) {
        if (material->MeltsToWater) {
            WaterPour::Pour(ctx, cell, 1, tick, projectileId);
        }
    } else if (material->HeatTransformTo.has_value() && def.Heat >= material->HeatTransformAt) {
        ctx.TransformCell(cell, *material->HeatTransformTo, tick, projectileId, false);
    }
    return true;
}

void Shards(EffectContext& ctx, const CellKey& cell, int32_t tick, int32_t projectileId) {
    for (const TankState& tank : ctx.State.Tanks) {
        // Every tank within distance 1 takes the same shard damage, with no falloff.
        if (tank.Alive && tank.DistanceTo(cell, ctx.TankHeight()) <= 1) {
            ctx.DamageTank(tank.Seat, ctx.EnvRules()->ShardDamage, tick, projectileId, "shard");
        }
    }
}

void AfterCells(EffectContext& ctx, const CellKey& center, const EffectDef& def, std::span<const CellKey> cells,
                int32_t reach, int32_t tick, int32_t projectileId) {
    EnvState& env = *ctx.Env();
    if (env.Overlay.Count() > 0) {
        for (const CellKey& cell : cells) {
            const std::optional<OverlayCell> leaf = env.Overlay.TryGet(cell);
            if (!leaf.has_value() || !OverlayKinds::IsLeafy(leaf->Kind)) {
                continue;
            }
            // Fire comes first: a leaf that ignites is left to the fire system and takes no blast
            // damage in this pass.
            if (FireSystem::Ignite(ctx, cell, def.Heat, ctx.ActorSeat, 0, tick, projectileId)) {
                continue;
            }
            const int32_t amount = CellAmount(def, center, cell, reach);
            if (amount < 1) {
                continue;
            }
            // A leaf with 10 hit points hit for 4 is stored back with 6; at 0 or less it is
            // removed.
            const int64_t hp = int64_t{leaf->Hp} - amount;
            if (hp <= 0) {
                ctx.RemoveOverlay(cell, tick, projectileId, "blast", false);
            } else {
                ctx.SetOverlay(cell, leaf->WithHp(static_cast<int32_t>(hp)));
            }
        }
    }
    if (env.Objects.Count() == 0) {
        return;
    }
    // Ids are gathered before anything rolls, because rolling changes the terrain being scanned.
    // Each id is kept once, so a boulder touched in several cells rolls only once.
    std::vector<int32_t> boulders;
    for (const CellKey& cell : cells) {
        const std::optional<TerrainCell> solid = ctx.Terrain().TryGet(cell);
        if (!solid.has_value() || solid->ObjectId == 0) {
            continue;
        }
        const MapObject* object = env.Objects.Get(solid->ObjectId);
        if (object != nullptr && object->Type == ObjectTypes::Boulder && object->IsOk() &&
            std::find(boulders.begin(), boulders.end(), object->Id) == boulders.end()) {
            boulders.push_back(object->Id);
        }
    }
    for (const int32_t id : boulders) {
        // Looked up again because an earlier roll in this loop may have removed or altered this
        // boulder; the base cell must also still carry its id.
        const MapObject* object = env.Objects.Get(id);
        if (object == nullptr || !object->IsOk()) {
            continue;
        }
        // Copied out of the object, so the roll does not depend on the pointer staying valid while
        // objects change.
        const CellKey base = object->Base;
        const std::optional<TerrainCell> solid = ctx.Terrain().TryGet(base);
        if (!solid.has_value() || solid->ObjectId != id) {
            continue;
        }
        const int32_t dir = BoulderMotion::DirectionAway(center, base);
        if (dir >= 0) {
            BoulderMotion::Roll(ctx, base, dir, ctx.EnvRules()->BoulderRollCells, tick);
        }
    }
}

}  // namespace EnvExplode
}  // namespace tarvik
