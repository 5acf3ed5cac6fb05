/*
 * Lightning works in two steps that meet in the environment's pending forecast list. AnnounceZones
 * draws random centres from the standable column tops and queues them as strike zones; Strike
 * later picks those items out and hands them to StrikeZone one by one. There the bolt goes to the
 * highest-scoring cell, leaf or tank near the centre, and damage, fire and conduction follow from
 * what was hit. Strike also records which seats stood in its zones, and the next announcement uses
 * that record to keep away from the same tanks. StrikeZone can also run alone with a projectile
 * id, which enables the water bonus.
 */
#include "core/env/disasters/lightning_system.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/disaster_combos.h"
#include "core/effects/effect_context.h"
#include "core/effects/trigger_site.h"
#include "core/env/disasters/lightning_conduction.h"
#include "core/env/disasters/lightning_ignite.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/local_weather/local_weather_system.h"
#include "core/env/queries/hazard_world.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/map_bounds.h"
#include "core/rules/effect_def.h"
#include "core/rules/environment_rules.h"
#include "core/rules/object_types.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/material_def.h"
#include "core/terrain/surface_query.h"

namespace tarvik::LightningSystem {
namespace {

constexpr std::string_view LightningExclude = "lightningExclude";
// Filter rejects distances up to and including this value, so two centres are at least 5 hexes
// apart and zones of radius 1 cannot overlap.
constexpr int32_t ZoneSpacing = 4;
constexpr int32_t TreeAttraction = 4;
constexpr int32_t MaxChaosZones = 4;

int32_t ColumnDistance(const CellKey& a, const CellKey& b) {
    return HexCoord::Distance(a.Q, a.R, b.Q, b.R);
}

/// Bit s for every alive tank (seats below 64) whose column lies within some zone.
uint64_t SeatsInZones(const BattleState& s, const std::vector<std::shared_ptr<ForecastItem>>& zones) {
    uint64_t mask = 0;
    for (const TankState& tank : s.Tanks) {
        // The mask has 64 bits, and a shift by a negative count or by 64 and more is undefined, so
        // other seats are left out.
        if (!tank.Alive || tank.Seat < 0 || tank.Seat >= 64) {
            continue;
        }
        for (const std::shared_ptr<ForecastItem>& zone : zones) {
            if (ColumnDistance(tank.Support, zone->Center) <= zone->Radius) {
                mask |= uint64_t{1} << tank.Seat;
                break;
            }
        }
    }
    return mask;
}

// Searches the centre column and its six neighbours, which is the area of the radius 1 zones made
// by AnnounceZones. Scores count 4 per layer, so an attraction bonus of 4 is worth one layer of
// height: a tree cell at layer 5 without a material bonus scores 4 + 20 = 24, level with a plain
// top at layer 6.
Target FindTarget(const EffectContext& ctx, const CellKey& center) {
    const BattleState& s = ctx.State;
    const MapBounds& bounds = s.Bounds();
    const int32_t tankHeight = s.TankHeight();
    Target best;
    const HexCoord middle(center.Q, center.R);
    for (int32_t i = -1; i < 6; ++i) {
        const HexCoord column = i < 0 ? middle : middle.Neighbor(i);
        if (!BoundsMath::ContainsColumn(bounds, column.Q, column.R)) {
            continue;
        }
        const std::optional<int32_t> top = HazardWorld::TopSolid(s, column.Q, column.R);
        if (top.has_value()) {
            const CellKey cell(column.Q, column.R, *top);
            Consider(best, int64_t{Attract(ctx, cell)} + 4 * int64_t{*top}, cell, -1, false);
        }
        if (s.Env != nullptr) {
            // Leaves are sought only above the highest solid cell, or through the whole column
            // when it has none. The 64-bit layer keeps the + 1 and the loop's last increment from
            // overflowing at the top of the int32 range.
            const int64_t from = top.has_value() ? int64_t{*top} + 1 : int64_t{bounds.MinLayer};
            for (int64_t layer = from; layer <= bounds.MaxLayer; ++layer) {
                const CellKey cell(column.Q, column.R, static_cast<int32_t>(layer));
                if (s.Env->Overlay.IsLeafy(cell)) {
                    // A leaf counts as one layer higher than a plain cell in its place: at layer 6
                    // it scores 28, not 24.
                    Consider(best, 4 * layer + 4, cell, -1, true);
                }
            }
        }
        for (const TankState& tank : s.Tanks) {
            if (tank.Alive && tank.Support.Q == column.Q && tank.Support.R == column.R) {
                // The tank is scored and struck at the cell tankHeight above its support. With
                // height 2 on a support at layer 5 that is 4 * 7 = 28, against 20 for bare ground
                // under it.
                Consider(best, 4 * (int64_t{tank.Support.Layer} + tankHeight), tank.Support.Up(tankHeight), tank.Seat,
                         false);
            }
        }
    }
    return best;
}

}  // namespace

void AnnounceZones(EffectContext& ctx, DeterministicRng& rng) {
    if (!ctx.HasEnv()) {
        return;
    }
    BattleState& s = ctx.State;
    // Integer division makes steps of three tanks: 2 alive give 1 zone, 3 give 2, and 6 or more
    // give 3. Chaos then adds one, for at most 4.
    int32_t count = std::clamp(s.AliveCount() / 3 + 1, 1, 3);
    if (s.Env->Mode == WeatherMode::Chaos) {
        count = std::min(count + 1, MaxChaosZones);
    }
    const std::vector<CellKey> all = Candidates(s);
    std::vector<CellKey> picked;
    for (int32_t i = 0; i < count; ++i) {
        // Sparing the tanks of the last strike is only a preference: when it leaves no cell, the
        // second call drops it but keeps the spacing. If that is empty too, fewer zones than count
        // are announced.
        std::vector<CellKey> open = Filter(s, all, picked, true);
        if (open.empty()) {
            open = Filter(s, all, picked, false);
        }
        if (open.empty()) {
            break;
        }
        // One draw is made per zone, over an inclusive index range, so the open list must not be
        // empty here. Extra draws would shift the results of whoever uses this generator next.
        const int32_t index = rng.NextInt(0, static_cast<int32_t>(open.size()) - 1);
        const CellKey cell = open[static_cast<size_t>(index)];
        picked.push_back(cell);
        auto zone = std::make_shared<ForecastItem>();
        zone->Kind = std::string(ForecastKinds::StrikeZone);
        zone->Center = cell;
        zone->Radius = 1;
        zone->Value = LightningIgnite::RiskLevel(ctx, cell);
        s.Env->Pending.push_back(std::move(zone));
    }
}

std::vector<CellKey> Candidates(const BattleState& s) {
    std::vector<CellKey> cells;
    const MapBounds& bounds = s.Bounds();
    const int32_t radius = bounds.Radius;
    for (int64_t q = -int64_t{radius}; q <= radius; ++q) {
        for (int64_t r = -int64_t{radius}; r <= radius; ++r) {
            const auto cq = static_cast<int32_t>(q);
            const auto cr = static_cast<int32_t>(r);
            if (!BoundsMath::ContainsColumn(bounds, cq, cr)) {
                continue;
            }
            const std::optional<int32_t> top = HazardWorld::TopSolid(s, cq, cr);
            if (!top.has_value()) {
                continue;
            }
            const CellKey cell(cq, cr, *top);
            if (SurfaceQuery::IsStandable(s.Terrain, cell, s.TankHeight()) &&
                !HazardWorld::InZone(s, LightningExclude, cell)) {
                cells.push_back(cell);
            }
        }
    }
    // The random index in AnnounceZones refers to positions in this list, so its order is part of
    // the deterministic result.
    std::sort(cells.begin(), cells.end());
    return cells;
}

std::vector<CellKey> Filter(const BattleState& s, std::span<const CellKey> all, std::span<const CellKey> picked,
                            bool avoidLast) {
    // Without an environment the mask is 0, and avoidLast then excludes nothing.
    const uint64_t lastSeats = s.Env != nullptr ? s.Env->LastStrikeSeats : 0;
    std::vector<CellKey> kept;
    for (const CellKey& cell : all) {
        const bool nearPicked = std::any_of(
            picked.begin(), picked.end(), [&cell](const CellKey& p) { return ColumnDistance(cell, p) <= ZoneSpacing; });
        if (nearPicked) {
            continue;
        }
        if (avoidLast) {
            // The seat comes from the last strike but the distance from the tank's present
            // support, so the protection follows a tank that has moved since. The range check on
            // the seat must come before the shift.
            const bool nearLast = std::any_of(s.Tanks.begin(), s.Tanks.end(), [&](const TankState& tank) {
                return tank.Alive && tank.Seat >= 0 && tank.Seat < 64 && ((lastSeats >> tank.Seat) & 1) != 0 &&
                       ColumnDistance(cell, tank.Support) <= 1;
            });
            if (nearLast) {
                continue;
            }
        }
        kept.push_back(cell);
    }
    return kept;
}

int32_t Strike(EffectContext& ctx, int32_t tick) {
    if (!ctx.HasEnv()) {
        return 0;
    }
    EnvState& env = *ctx.State.Env;
    std::vector<std::shared_ptr<ForecastItem>> zones;
    for (const std::shared_ptr<ForecastItem>& item : env.Pending) {
        if (item->Kind == ForecastKinds::StrikeZone) {
            zones.push_back(item);
        }
    }
    // Returning here leaves LastStrikeSeats as the previous strike set it.
    if (zones.empty()) {
        return 0;
    }
    // Strikes change terrain and tanks for the zones after them, so they run in order of centre
    // and not in the order of the pending list.
    std::stable_sort(zones.begin(), zones.end(),
                     [](const auto& a, const auto& b) { return a->Center.CompareTo(b->Center) < 0; });
    // This must precede the strikes: SeatsInZones counts living tanks at their current place, and
    // a strike may change both.
    env.LastStrikeSeats = SeatsInZones(ctx.State, zones);
    int32_t struck = 0;
    for (const std::shared_ptr<ForecastItem>& zone : zones) {
        if (StrikeZone(ctx, *zone, tick, -1)) {
            ++struck;
            // The local weather is placed at the zone's centre, which may differ from the cell
            // that was struck.
            if (env.DisasterBalance.has_value()) {
                const TriggerSite site = TriggerSite::At(zone->Center, zone->Center.Up(1), -1);
                LocalWeatherSystem::Spawn(
                    ctx, LocalWeatherKinds::Lightning, site,
                    EffectDef::Weather(std::string(LocalWeatherKinds::Lightning), zone->Radius, 1), tick, -1, true);
            }
        }
    }
    return struck;
}

bool StrikeZone(EffectContext& ctx, const ForecastItem& zone, int32_t tick, int32_t projectileId) {
    if (!ctx.HasEnv()) {
        return false;
    }
    const Target best = FindTarget(ctx, zone.Center);
    if (!best.Cell.has_value()) {
        return false;
    }
    BattleState& s = ctx.State;
    const EnvironmentRules& rules = *ctx.EnvRules();
    CellKey target = *best.Cell;
    // The water bonus is for shells only, since the world phase passes -1. It is judged at the
    // struck cell, before a leaf hit moves the target down to the ground.
    const bool waterBoost = projectileId >= 0 && ctx.Rules.DisasterInteractions &&
                            (HazardWorld::RainAtCell(s, target) > 0 || HazardWorld::FloodedAt(s, target));
    const std::optional<tarvik::DisasterBalance>& balance = s.Env->DisasterBalance;
    int32_t stacks = 0;
    // With a disaster balance the stacks alone set the scaling, and waterBoost is ignored even
    // when true.
    if (balance.has_value()) {
        stacks = HazardWorld::CountStacks(ctx, "boltshell", target, ctx.DisasterExcludedLocalId);
        if (stacks > 0) {
            DisasterCombos::Announce(ctx, DisasterCombos::Stacked, target, tick, projectileId,
                                     balance->Scale(100, stacks, std::numeric_limits<int32_t>::max()));
        }
    } else if (waterBoost) {
        DisasterCombos::Announce(ctx, DisasterCombos::LightningWater, target, tick, projectileId, std::nullopt);
    }
    // Emitting before any damage puts the strike ahead of its consequences in the event list. Its
    // Cell keeps the first target, even when the bolt later passes from a leaf to the ground.
    EffectEvent& struckEvent = ctx.Emit(EffectKinds::LightningStruck, tick, -1, best.Seat);
    struckEvent.Cell = target;
    const auto scaled = [&](int32_t x) {
        if (balance.has_value()) {
            return balance->Scale(x, stacks, std::numeric_limits<int32_t>::max());
        }
        // Half as much again, rounded up for positive values: 4 becomes 6, and 5 becomes 16 / 2 =
        // 8.
        return waterBoost ? (3 * x + 1) / 2 : x;
    };
    // A direct hit on a tank causes no cell damage, fire or splash here; only the conduction at
    // the end is shared with the other cases.
    if (best.Seat >= 0) {
        struckEvent.Detail = "tank";
        ctx.EnvHurt(best.Seat, scaled(rules.LightningDirect), tick, "lightning");
    } else {
        if (best.Leaf) {
            // A leaf that does not catch fire is removed instead. The bolt then goes on to the
            // highest solid cell of the same column.
            if (!LightningIgnite::Leaf(ctx, target, tick)) {
                ctx.RemoveOverlay(target, tick, -1, "lightning");
            }
            const std::optional<int32_t> top = HazardWorld::TopSolid(s, target.Q, target.R);
            // With no ground below, the strike still counts because the leaf was hit, but there is
            // nothing to damage or conduct through.
            if (!top.has_value()) {
                return true;
            }
            target = CellKey(target.Q, target.R, *top);
        }
        // The material is read before DamageCell, which may change the cell; the branch below
        // relies on this earlier answer.
        const MaterialDef* material = HazardWorld::Material(s, ctx.Rules, target);
        const bool metal = material != nullptr && material->Conductivity >= 2;
        // The event is held by reference in a deque, so it can be completed after the leaf's own events.
        struckEvent.Detail = best.Leaf ? "leaf" : (metal ? "metal" : "solid");
        ctx.DamageCell(target, rules.LightningCellDamage, tick, -1, "lightning");
        // Metal takes the cell damage but neither ignites nor splashes, so its effect on tanks is
        // left to the conduction.
        if (!metal) {
            LightningIgnite::AfterStrike(ctx, target, tick);
            const int32_t tankHeight = s.TankHeight();
            for (const TankState& tank : s.Tanks) {
                if (tank.Alive && tank.DistanceTo(target, tankHeight) <= 1) {
                    ctx.EnvHurt(tank.Seat, scaled(rules.LightningSplash), tick, "shock");
                }
            }
        }
    }
    LightningConduction::Run(ctx, target, best.Seat, tick);
    return true;
}

int32_t Attract(const EffectContext& ctx, const CellKey& k) {
    const std::optional<TerrainCell> cell = ctx.State.Terrain.TryGet(k);
    if (!cell.has_value()) {
        return 0;
    }
    const MaterialDef* material = ctx.Rules.Materials->TryGet(cell->MaterialId);
    const int32_t bonus = material != nullptr ? material->AttractBonus : 0;
    // The tree value is a fallback: a material with a nonzero bonus keeps it even when the cell
    // belongs to a tree. An unknown material counts as 0 and can still get the tree value.
    if (bonus == 0 && cell->ObjectId != 0 && ctx.State.Env != nullptr) {
        const MapObject* object = ctx.State.Env->Objects.Get(cell->ObjectId);
        if (object != nullptr && ObjectTypes::IsTree(object->Type)) {
            return TreeAttraction;
        }
    }
    return bonus;
}

void Consider(Target& best, int64_t score, const CellKey& cell, int32_t seat, bool leaf) {
    // The tie rule makes the choice between different cells independent of the search order; for
    // the same cell and score the first one considered stays. Checking Cell first avoids reading
    // an empty optional.
    if (score > best.Score || (score == best.Score && best.Cell.has_value() && cell.CompareTo(*best.Cell) < 0)) {
        best.Score = score;
        best.Cell = cell;
        best.Seat = seat;
        best.Leaf = leaf;
    }
}

}  // namespace tarvik::LightningSystem
