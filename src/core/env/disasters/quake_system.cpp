/*
 * Turns forecast quakes into terrain damage, rolling boulders, hurt tanks and possibly a fissure.
 * Run walks the pending items and passes quakes and aftershocks that have a positive radius to
 * Strike, which can also be called directly for a single quake. Strike first gathers its targets
 * from the terrain, sorts them, and only then changes anything, so neither the scan nor the
 * outcome depends on container order. Bridges are damaged first. Trees, boulders and tanks follow,
 * through QuakeV3::After when V3 rules exist and through simpler steps here otherwise, and the
 * fissure attempt comes last.
 */
#include "core/env/disasters/quake_system.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/boulder_motion.h"
#include "core/effects/effect_context.h"
#include "core/effects/trigger_site.h"
#include "core/env/disasters/quake_fissure.h"
#include "core/env/disasters/quake_v3.h"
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

namespace tarvik::QuakeSystem {
namespace {

constexpr int32_t BridgeNeighbourLimit = 3;

struct Bridge {
    CellKey Cell;
    int32_t Distance;
};

int32_t ColumnDistance(const CellKey& a, const CellKey& b) {
    return HexCoord::Distance(a.Q, a.R, b.Q, b.R);
}

}  // namespace

int32_t Run(EffectContext& ctx, int32_t tick) {
    // Without an environment there is nothing to strike, and the rules and State.Env dereferenced
    // below rely on this check.
    if (!ctx.HasEnv()) {
        return 0;
    }
    const EnvironmentRules& rules = *ctx.EnvRules();
    const std::optional<tarvik::DisasterBalance>& balance = ctx.State.Env->DisasterBalance;
    // A copy of the list, holding shared ownership, so the loop stays valid if a strike changes
    // Pending.
    const std::vector<std::shared_ptr<ForecastItem>> pending = ctx.State.Env->Pending;
    int32_t hit = 0;
    for (const std::shared_ptr<ForecastItem>& item : pending) {
        if (item->Radius <= 0) {
            continue;
        }
        if (item->Kind == ForecastKinds::Quake) {
            int32_t damage = rules.QuakeCellDamage;
            if (balance.has_value()) {
                // Stacks are counted in the cell above the epicentre and before the strike, so the
                // strike itself cannot alter its own scaling.
                const int32_t stacks = HazardWorld::CountStacks(ctx, "quakeshell", item->Center.Up(1), -1);
                damage = balance->Scale(damage, stacks, std::numeric_limits<int32_t>::max());
            }
            hit += Strike(ctx, *item, damage, tick);
            if (balance.has_value()) {
                const TriggerSite site = TriggerSite::At(item->Center, item->Center.Up(1), -1);
                LocalWeatherSystem::Spawn(ctx, LocalWeatherKinds::Quake, site,
                                          EffectDef::Weather(std::string(LocalWeatherKinds::Quake), item->Radius, 1),
                                          tick, -1, true);
            }
        } else if (item->Kind == ForecastKinds::Aftershock) {
            // Aftershocks take their damage straight from the rules: no stack scaling, and no
            // local weather afterwards.
            hit += Strike(ctx, *item, rules.AftershockCellDamage, tick);
        }
    }
    return hit;
}

int32_t Strike(EffectContext& ctx, const ForecastItem& p, int32_t cellDamage, int32_t tick) {
    // The event is filled in completely before anything else can be emitted through the context.
    EffectEvent& event = ctx.Emit(EffectKinds::QuakeStruck, tick, -1, -1);
    event.Cell = p.Center;
    event.Detail = p.Kind;
    event.Amount = p.Radius;
    const BattleState& s = ctx.State;
    std::vector<Bridge> bridges;
    std::vector<CellKey> trunks;
    std::vector<CellKey> boulders;
    for (const auto& entry : s.Terrain.Cells()) {
        const CellKey& key = entry.Key;
        // Range is measured between columns, so a cell at any height is in reach if its column is.
        const int32_t distance = ColumnDistance(key, p.Center);
        if (distance > p.Radius) {
            continue;
        }
        const MapObject* object =
            entry.Cell.ObjectId != 0 && s.Env != nullptr ? s.Env->Objects.Get(entry.Cell.ObjectId) : nullptr;
        // Only the base cell stands for an intact object, so each tree or boulder is listed once.
        // A tree also needs its top exposed: with its base on layer 5 and height 3, layer 7 is
        // tested. Such a base cell is never treated as a bridge, even when the object is neither a
        // tree nor a boulder.
        if (object != nullptr && object->Base == key && object->IsOk()) {
            if (ObjectTypes::IsTree(object->Type) && HazardWorld::IsExposed(s, key.Up(object->Height - 1))) {
                trunks.push_back(key);
            } else if (object->Type == ObjectTypes::Boulder) {
                boulders.push_back(key);
            }
            continue;
        }
        if (IsBridge(s, key)) {
            bridges.push_back({key, distance});
        }
    }
    // Nearest first, then the higher layer, then key order. The last step settles remaining ties,
    // which matters because the cap below decides which bridges are spared.
    std::sort(bridges.begin(), bridges.end(), [](const Bridge& a, const Bridge& b) {
        if (a.Distance != b.Distance) {
            return a.Distance < b.Distance;
        }
        if (a.Cell.Layer != b.Cell.Layer) {
            return a.Cell.Layer > b.Cell.Layer;
        }
        return a.Cell.CompareTo(b.Cell) < 0;
    });
    std::sort(trunks.begin(), trunks.end());
    std::sort(boulders.begin(), boulders.end());
    const EnvironmentRules& rules = *ctx.EnvRules();
    int32_t hit = 0;
    for (const Bridge& bridge : bridges) {
        if (hit >= rules.MaxQuakeCells) {
            break;
        }
        const std::optional<TerrainCell> before = s.Terrain.TryGet(bridge.Cell);
        ctx.DamageCell(bridge.Cell, cellDamage, tick, -1, "quake");
        const std::optional<TerrainCell> after = s.Terrain.TryGet(bridge.Cell);
        // Counts the cell unless it was absent both before and after, as when an earlier hit
        // already brought it down. Such a cell does not use up MaxQuakeCells.
        if (after != before || after.has_value()) {
            ++hit;
        }
    }
    if (ctx.V3() != nullptr) {
        QuakeV3::After(ctx, p, trunks, boulders, tick);
    } else {
        for (const CellKey& trunk : trunks) {
            ctx.DamageCell(trunk, rules.QuakeTrunkDamage, tick, -1, "quake");
        }
        for (const CellKey& boulder : boulders) {
            const int32_t dir = BoulderMotion::LowestDirection(ctx, boulder);
            if (dir >= 0) {
                BoulderMotion::Roll(ctx, boulder, dir, 1, tick);
            }
        }
        // Without V3 rules every living tank in range takes the same damage, whatever its distance
        // or ground.
        for (const TankState& tank : s.Tanks) {
            if (tank.Alive && ColumnDistance(tank.Support, p.Center) <= p.Radius) {
                ctx.EnvHurt(tank.Seat, rules.QuakeTankDamage, tick, "quake");
            }
        }
    }
    // Runs after all other damage, so it sees the ground as the strike left it. Its result is not
    // part of the returned count.
    QuakeFissure::TryOpen(ctx, p, tick);
    return hit;
}

// Does not test k itself; Strike passes only cells taken from the terrain. With two solid
// neighbours on its layer a cell can be a bridge, with three it is held too firmly. The bottom
// layer is ruled out even though nothing solid lies beneath it.
bool IsBridge(const BattleState& s, const CellKey& k) {
    if (s.Terrain.IsSolid(k.Up(-1)) || s.Terrain.IsSolid(k.Up(1))) {
        return false;
    }
    if (static_cast<int64_t>(k.Layer) - 1 < s.Bounds().MinLayer) {
        return false;
    }
    int32_t solid = 0;
    const HexCoord column(k.Q, k.R);
    for (int dir = 0; dir < 6; ++dir) {
        const HexCoord n = column.Neighbor(dir);
        if (s.Terrain.IsSolid(n.Q, n.R, k.Layer)) {
            ++solid;
        }
    }
    return solid < BridgeNeighbourLimit;
}

}  // namespace tarvik::QuakeSystem
