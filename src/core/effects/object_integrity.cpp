/*
 * Brings map objects back in line with the terrain after cells were lost. Check destroys plain
 * objects with no cell left and passes trees to TryFell, which finds the break, removes what is
 * above it and lets PlaceLogs lay the pieces out along FallDirection. Ownership of a cell is
 * decided by the object id stored in it, so a cell refilled by something else no longer counts.
 * Trunk fires are read before the cells go and are handed on to the logs.
 */
#include "core/effects/object_integrity.h"

#include <algorithm>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/boulder_motion.h"
#include "core/effects/effect_context.h"
#include "core/maps/map_bounds.h"
#include "core/rules/object_shapes.h"
#include "core/rules/object_types.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/map_object.h"
#include "core/terrain/surface_query.h"

namespace tarvik::ObjectIntegrity {
namespace {

constexpr int32_t MaxLogs = 3;

}  // namespace

int32_t Check(EffectContext& ctx, int32_t tick, int32_t maxFells) {
    if (!ctx.HasEnv() || ctx.Env()->Objects.Count() == 0) {
        return 0;
    }
    // The loop runs over its own copy of the pointers, so it does not depend on the registry's
    // list staying unchanged while objects are processed.
    const std::span<MapObject* const> all = ctx.Env()->Objects.All();
    const std::vector<MapObject*> objects(all.begin(), all.end());
    int32_t felled = 0;
    for (MapObject* object : objects) {
        if (!object->IsOk()) {
            continue;
        }
        if (ObjectTypes::IsTree(object->Type)) {
            // Once the limit is reached, further trees are not even tested and keep their state
            // for a later call; other objects are still checked.
            if (felled < maxFells && TryFell(ctx, *object, tick)) {
                ++felled;
            }
        } else if (!AnyCell(ctx, *object)) {
            object->State = std::string(ObjectStates::Destroyed);
            ctx.RecordObject(*object, ObjectStates::Destroyed, -1);
        }
    }
    return felled;
}

bool AnyCell(const EffectContext& ctx, const MapObject& object) {
    if (object.Type == ObjectTypes::Bush) {
        return true;
    }
    // At least the base cell is looked at, even for an object of height 0.
    const int32_t height = std::max(1, object.Height);
    for (int32_t i = 0; i < height; ++i) {
        if (IsTrunk(ctx, object.Base.Up(i), object.Id)) {
            return true;
        }
    }
    return false;
}

bool IsTrunk(const EffectContext& ctx, const CellKey& k, int32_t id) {
    const std::optional<TerrainCell> cell = ctx.Terrain().TryGet(k);
    return cell.has_value() && cell->ObjectId == id;
}

int32_t FallDirection(const EffectContext& ctx, const MapObject& object) {
    // A blast in the tree's own column gives no direction to fall away from. The id then gives a
    // repeatable one: 14 falls toward 2.
    if (ctx.LastBlastCenter.has_value() && !ctx.LastBlastCenter->SameColumn(object.Base)) {
        return BoulderMotion::DirectionAway(*ctx.LastBlastCenter, object.Base);
    }
    return object.Id % 6;
}

bool TryFell(EffectContext& ctx, MapObject& object, int32_t tick) {
    const int32_t height = object.Height;
    // A cut of -1 means the ground below the base is gone, so the whole trunk comes down.
    // Otherwise the cut is the first missing offset: with height 5 and offset 2 gone, 0 and 1 stay
    // as a stump and 3 and 4 fall.
    int32_t cut = -1;
    if (ctx.Terrain().IsSolid(object.Base.Up(-1))) {
        int32_t offset = 0;
        while (offset < height && IsTrunk(ctx, object.Base.Up(offset), object.Id)) {
            ++offset;
        }
        if (offset >= height) {
            return false;
        }
        cut = offset;
    }
    std::vector<CellKey> trunk;
    // Runs parallel to trunk: a piece that is not burning adds an empty entry, so the indexes stay
    // aligned.
    std::vector<std::optional<FireCell>> fires;
    for (int32_t offset = cut + 1; offset < height; ++offset) {
        const CellKey cell = object.Base.Up(offset);
        if (IsTrunk(ctx, cell, object.Id)) {
            trunk.push_back(cell);
            fires.push_back(ctx.Env()->Fire.TryGet(cell));
        }
    }
    const int32_t dir = FallDirection(ctx, object);
    for (const CellKey& cell : ObjectShapes::Canopy(object.Type, object.Base, height)) {
        const std::optional<OverlayCell> leaf = ctx.Env()->Overlay.TryGet(cell);
        // Leaves in the canopy's shape that belong to another object are left alone.
        if (leaf.has_value() && leaf->ObjectId == object.Id) {
            ctx.RemoveOverlay(cell, tick, -1, "felled");
        }
    }
    for (const CellKey& cell : trunk) {
        ctx.RemoveCell(cell, tick, -1, "felled");
    }
    object.State = std::string(ObjectStates::Felled);
    ctx.RecordObject(object, ObjectStates::Felled, dir);
    EffectEvent& event = ctx.Emit(EffectKinds::TreeFelled, tick, -1, -1);
    event.Cell = object.Base;
    event.Detail = object.Type;
    event.Amount = dir;
    PlaceLogs(ctx, object, object.Base.Layer + cut, dir, static_cast<int32_t>(trunk.size()), fires, tick);
    return true;
}

void PlaceLogs(EffectContext& ctx, const MapObject& object, int32_t cutLayer, int32_t dir, int32_t count,
               std::span<const std::optional<FireCell>> fires, int32_t tick) {
    if (dir < 0 || dir >= HexCoord::DirectionCount) {
        return;
    }
    const MapBounds& bounds = ctx.State.Bounds();
    // There are no more logs than fallen trunk pieces: two pieces give two logs, five give three.
    const int32_t logs = std::min(MaxLogs, count);
    HexCoord column(object.Base.Q, object.Base.R);
    for (int32_t i = 1; i <= logs; ++i) {
        column = column.Neighbor(dir);
        // The map's edge or a solid cell just above the cut layer stops the fall, and nothing is
        // laid beyond it.
        if (!BoundsMath::ContainsColumn(bounds, column.Q, column.R) ||
            ctx.Terrain().IsSolid(column.Q, column.R, cutLayer + 1)) {
            break;
        }
        const std::optional<int32_t> ground =
            SurfaceQuery::FirstSolidAtOrBelow(ctx.Terrain(), column.Q, column.R, cutLayer, bounds.MinLayer);
        if (!ground.has_value()) {
            // A column without ground uses up its log, but the trunk reaches over it to the next
            // one.
            continue;
        }
        const CellKey cell(column.Q, column.R, *ground + 1);
        const int32_t seat = ctx.State.TankOccupying(cell, -1);
        if (seat >= 0) {
            // The set lets a seat be hurt once while it is listed there, even if several trees
            // fall on it.
            if (ctx.HurtByTerrain.insert(seat).second) {
                ctx.EnvHurt(seat, ctx.EnvRules()->TreeFallDamage, tick, "tree");
            }
            continue;
        }
        if (!ctx.AddCell(cell, "wood", tick, -1)) {
            break;
        }
        // The fire follows the position along the trunk, so a skipped log does not shift the later
        // ones.
        const size_t index = static_cast<size_t>(i - 1);
        if (index < fires.size() && fires[index].has_value()) {
            ctx.SetFire(cell, FireCell(fires[index]->BurnLeft, FireKind::Material, fires[index]->OwnerSeat));
        }
    }
}

}  // namespace tarvik::ObjectIntegrity
