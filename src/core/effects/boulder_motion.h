#pragma once

#include <cstdint>

#include "core/hex/cell_key.h"
#include "core/hex/hex_coord.h"

namespace tarvik {

class EffectContext;

/// Boulders knocked by blasts and quakes roll downhill, one column a step.
namespace BoulderMotion {

/// Rolls the boulder at the cell, first in firstDir, then always to the lowest neighbour; returns the steps made.
int32_t Roll(EffectContext& ctx, const CellKey& cell, int32_t firstDir, int32_t maxSteps, int32_t tick);
/// The first direction whose free neighbour rests lowest and below the cell's layer; -1 for none.
[[nodiscard]] int32_t LowestDirection(const EffectContext& ctx, const CellKey& current);
/// The first alive tank in the column whose body meets the layers low to high takes rockfall damage (once per
/// seat and stage); true when a tank was in the way.
bool HitsTank(EffectContext& ctx, HexCoord column, int32_t low, int32_t high, int32_t tick);
/// The hex direction pointing most nearly from one column to the other; -1 within one column.
[[nodiscard]] int32_t DirectionAway(const CellKey& from, const CellKey& to);

}  // namespace BoulderMotion
}  // namespace tarvik
