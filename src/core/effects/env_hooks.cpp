/*
 * Keeps fire, overlays and boulder records in step with solid cells that were removed, added or
 * moved. A removal puts fire out, an addition goes through Displace, and a move displaces at the
 * destination before it carries fire over. Water pushed out is not placed here but queued in the
 * context's DisplacedWater.
 */
#include "core/effects/env_hooks.h"

#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/rules/object_types.h"
#include "core/terrain/map_object.h"

namespace tarvik::EnvHooks {

void OnSolidRemoved(EffectContext& ctx, const CellKey& cell, int32_t tick, int32_t projectileId) {
    if (!ctx.HasEnv()) {
        return;
    }
    const FireGrid& fire = ctx.Env()->Fire;
    if (fire.Contains(cell)) {
        ctx.ClearFire(cell, tick, projectileId, "lost", true);
    }
    // A surface fire loses the ground it burned on.
    const CellKey above = cell.Up(1);
    const std::optional<FireCell> surface = fire.TryGet(above);
    if (surface.has_value() && surface->Kind == FireKind::Surface) {
        ctx.ClearFire(above, tick, projectileId, "lost", true);
    }
}

void Displace(EffectContext& ctx, const CellKey& cell, int32_t tick, int32_t projectileId) {
    if (!ctx.HasEnv()) {
        return;
    }
    const std::optional<OverlayCell> overlay = ctx.Env()->Overlay.TryGet(cell);
    if (overlay.has_value()) {
        if (overlay->Kind == OverlayKind::Water) {
            // Queued when the removal succeeded, so water that stayed in its cell is not handed on
            // as well.
            if (ctx.RemoveOverlay(cell, tick, projectileId, "pushed", true)) {
                ctx.DisplacedWater.push_back(cell);
            }
        } else {
            ctx.RemoveOverlay(cell, tick, projectileId, "crushed", true);
        }
    }
    if (ctx.Env()->Fire.Contains(cell)) {
        ctx.ClearFire(cell, tick, projectileId, "smother", true);
    }
}

void OnSolidAdded(EffectContext& ctx, const CellKey& cell, int32_t tick, int32_t projectileId) {
    Displace(ctx, cell, tick, projectileId);
}

void OnSolidMoved(EffectContext& ctx, const CellKey& from, const CellKey& to, int32_t tick, int32_t projectileId) {
    if (!ctx.HasEnv()) {
        return;
    }
    // Must come before the fire is moved; run later, it would smother the fire that had just
    // arrived.
    Displace(ctx, to, tick, projectileId);
    EnvState& env = *ctx.Env();
    // A fire inside the cell travels with it.
    const std::optional<FireCell> inside = env.Fire.TryGet(from);
    // This fire goes before the surface fire. After a drop of one layer toAbove is from itself,
    // and a fire still there would put the surface fire out.
    if (inside.has_value() && inside->Kind == FireKind::Material) {
        ctx.MoveFireForced(from, to, *inside);
    }
    const CellKey fromAbove = from.Up(1);
    const CellKey toAbove = to.Up(1);
    const std::optional<FireCell> surface = env.Fire.TryGet(fromAbove);
    if (surface.has_value() && surface->Kind == FireKind::Surface) {
        // The surface fire needs a free cell above the new place; a solid, water or another fire
        // there ends it.
        if (ctx.Terrain().IsSolid(toAbove) || env.Overlay.IsWater(toAbove) || env.Fire.Contains(toAbove)) {
            ctx.ClearFire(fromAbove, tick, projectileId, "lost", true);
        } else {
            ctx.MoveFireForced(fromAbove, toAbove, *surface);
        }
    }
    // Read at the destination, because the terrain has already changed by now.
    const std::optional<TerrainCell> moved = ctx.Terrain().TryGet(to);
    if (!moved.has_value() || moved->ObjectId == 0) {
        return;
    }
    MapObject* boulder = env.Objects.Get(moved->ObjectId);
    // The base follows when the moved cell was the base; moving another cell of the boulder leaves
    // the record alone.
    if (boulder != nullptr && boulder->Type == ObjectTypes::Boulder && boulder->Base == from) {
        boulder->Base = to;
        ctx.RecordObject(*boulder, ObjectStates::Moved, -1);
    }
}

}  // namespace tarvik::EnvHooks
