/*
 * Decides whether a rod may be placed and builds it, and tells a blink what the environment
 * forbids. StormrodProblem and BlinkEnvProblem read the state and return the first problem as
 * text, for which ItemResolver supplies the code. PlaceRod changes environment and terrain
 * together: it registers an object, adds its cells, links the two and emits the event. It relies
 * on StormrodProblem having passed, above all on the environment being there.
 */
#include "core/battle/resolver/item_resolver_env.h"

#include "core/battle/state/battle_state.h"
#include "core/battle/state/tank_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/queries/env_query.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/object_types.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/map_object.h"

namespace tarvik {
namespace {

constexpr std::string_view NeedsEnvironment = "stormrod needs the environment";
constexpr std::string_view NeedsTarget = "stormrod needs a target cell";
constexpr std::string_view OutOfRange = "out of range";
constexpr std::string_view UnderTank = "cannot place under the tank";
constexpr std::string_view NotSolid = "target must be a solid support";
constexpr std::string_view NoRoom = "no room for the rod";
constexpr std::string_view Occupied = "occupied";

constexpr std::string_view OnFire = "on fire";
constexpr std::string_view InWater = "in water";
constexpr std::string_view StrikeZone = "announced strike zone";

constexpr std::string_view RodMaterial = "metal";
constexpr std::string_view RodPlaced = "placed";
constexpr std::string_view RodTransform = ">rod";

}  // namespace

std::optional<std::string_view> ItemResolverEnv::StormrodProblem(const BattleState& s, const Ruleset& rules,
                                                                 int32_t seat, const std::optional<CellKey>& target) {
    if (s.Env == nullptr || rules.Environment == nullptr) {
        return NeedsEnvironment;
    }
    if (!target.has_value()) {
        return NeedsTarget;
    }
    const TankState* tank = s.Tank(seat);
    const CellKey& to = *target;
    // A missing tank is also reported as out of range. The distance goes by column, so a
    // difference in layers does not count.
    if (tank == nullptr || HexCoord::Distance64(to.Q, to.R, tank->Support.Q, tank->Support.R) > StormrodRange) {
        return OutOfRange;
    }
    // The whole column is ruled out, above and below the tank as well.
    if (to.SameColumn(tank->Support)) {
        return UnderTank;
    }
    if (!s.Terrain.IsSolid(to)) {
        return NotSolid;
    }
    // With a height of 2 and a support on layer 4, layers 5 and 6 must be inside the map, not
    // solid and free of tanks.
    for (int32_t up = 1; up <= StormrodHeight; ++up) {
        const CellKey cell = to.Up(up);
        if (!BoundsMath::Contains(s.Bounds(), cell) || s.Terrain.IsSolid(cell)) {
            return NoRoom;
        }
        if (s.TankOccupying(cell, -1) >= 0) {
            return Occupied;
        }
    }
    return std::nullopt;
}

void ItemResolverEnv::PlaceRod(EffectContext& ctx, const CellKey& support) {
    EnvState& env = *ctx.Env();
    MapObject rod;
    rod.Type = std::string(ObjectTypes::Rod);
    rod.Id = env.NextObjectId;
    // Advanced as soon as the id is taken, so that the next object gets a different one.
    env.NextObjectId += 1;
    rod.Base = support.Up(1);
    rod.Height = StormrodHeight;
    rod.State = std::string(ObjectStates::Ok);
    // Objects are owned by the table at stable addresses, so the reference outlives the cells added below.
    const MapObject& placed = env.Objects.Add(std::move(rod));
    for (int32_t up = 1; up <= StormrodHeight; ++up) {
        const CellKey cell = support.Up(up);
        // A cell is tied to the rod just when AddCell reports success, so a cell that was not
        // added is not marked as part of it.
        if (ctx.AddCell(cell, RodMaterial, 0, -1)) {
            ctx.SetCellObject(cell, placed.Id);
        }
    }
    ctx.RecordObject(placed, RodPlaced, -1);
    EffectEvent& event = ctx.Emit(EffectKinds::CellTransformed, 0, -1, ctx.ActorSeat);
    event.Detail = std::string(RodTransform);
    event.Cell = placed.Base;
}

std::optional<std::string_view> ItemResolverEnv::BlinkEnvProblem(const BattleState& s, const CellKey& to) {
    if (s.Env == nullptr) {
        return std::nullopt;
    }
    const EnvState& env = *s.Env;
    const int32_t tankHeight = s.TankHeight();
    // Starts at 0, unlike the tank test in BlinkProblem: fire in the support cell itself also
    // forbids the blink.
    for (int32_t up = 0; up <= tankHeight; ++up) {
        if (env.Fire.Contains(to.Up(up))) {
            return OnFire;
        }
    }
    if (EnvQuery::WaterDepth(s, to) > 0) {
        return InWater;
    }
    // The edge counts: a zone of radius 1 covers its centre column and the six around it, on
    // whatever layer the target lies.
    for (const std::shared_ptr<ForecastItem>& item : env.Pending) {
        if (item->Kind == ForecastKinds::StrikeZone &&
            HexCoord::Distance64(item->Center.Q, item->Center.R, to.Q, to.R) <= item->Radius) {
            return StrikeZone;
        }
    }
    return std::nullopt;
}

}  // namespace tarvik
