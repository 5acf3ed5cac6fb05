#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/hex/cell_key.h"
#include "core/rules/effect_def.h"

namespace tarvik {

class EffectContext;

/// The blast and its opposite, added dirt.
namespace TerrainEffects {

/// "Exploded", damage to the cells of the blast shape (with the environment's material reactions, foliage and
/// boulders), then to the tanks: full damage to those standing on the blast, or falloff from the centre.
void Explode(EffectContext& ctx, const CellKey& center, const EffectDef& def, int32_t directSeat, int32_t tick,
             int32_t projectileId);
/// Alive tanks whose support is a blast cell, or (hexRadius > 0) lies on the centre's layer within hexRadius; in
/// seat order.
[[nodiscard]] std::vector<int32_t> TanksOnCells(const EffectContext& ctx, std::span<const CellKey> cells,
                                                const CellKey& center, int32_t hexRadius);
/// Fills the free cells of the shape inside the map and outside tanks with the effect's material ("soil" when
/// none); with buryTanks, a tank whose cover cell was filled is buried. Returns the cells added.
int32_t AddDirt(EffectContext& ctx, const CellKey& center, const EffectDef& def, int32_t hexDir, int32_t tick,
                int32_t projectileId, bool buryTanks);
int32_t AddDirt(EffectContext& ctx, const CellKey& center, const EffectDef& def, int32_t hexDir, int32_t tick,
                int32_t projectileId);
int32_t AddDirt(EffectContext& ctx, const CellKey& center, const EffectDef& def, int32_t tick, int32_t projectileId);

}  // namespace TerrainEffects

/// The environment's share of a blast.
namespace EnvExplode {

/// A blast from water loses one step of radius and all its heat; otherwise the definition unchanged.
[[nodiscard]] EffectDef ForCenter(const EffectContext& ctx, const CellKey& air, const EffectDef& def);
/// How the cell's material takes the blast: mud, heat, shattering, melting, heat transforms. False when the
/// cell or its material is unknown, leaving plain damage to the caller.
bool CellHit(EffectContext& ctx, const CellKey& cell, int32_t damage, const EffectDef& def, int32_t tick,
             int32_t projectileId);
/// Shard damage to every alive tank within distance 1 of a shattered cell.
void Shards(EffectContext& ctx, const CellKey& cell, int32_t tick, int32_t projectileId);
/// Foliage on the blast cells burns or is torn; boulders on them roll away from the centre.
void AfterCells(EffectContext& ctx, const CellKey& center, const EffectDef& def, std::span<const CellKey> cells,
                int32_t reach, int32_t tick, int32_t projectileId);

}  // namespace EnvExplode
}  // namespace tarvik
