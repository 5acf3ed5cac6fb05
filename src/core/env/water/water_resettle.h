#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <unordered_set>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

class EffectContext;
class OverlayGrid;

/// Standing water levelling out again after the ground around it changed: each water body touched is poured
/// again from its lowest cell, its own cells counting as free, and moved there (remove here, add there). A body
/// whose move would exceed the budget is left whole, and so is every body after it, so water never ends half-moved.
namespace WaterResettle {

/// Re-pours the displaced water, then settles the bodies of water in and around the changed cells (the cell, the
/// cells above and below it and its six neighbours on its layer). Returns the changes made.
int32_t Run(EffectContext& ctx, std::span<const CellKey> changed, int32_t tick, int32_t maxChanges);
/// Re-pours the displaced water, then settles every body of water on the map.
int32_t RunAll(EffectContext& ctx, int32_t tick, int32_t maxChanges);
/// One unit poured again above each cell whose water was pushed out by new solid ground, in CellKey order;
/// empties the context's list. Returns the units placed.
int32_t PourDisplaced(EffectContext& ctx, int32_t tick);
/// Adds k to the seeds when it holds water.
void AddWater(const OverlayGrid& o, std::set<CellKey>& seeds, const CellKey& k);
/// Settles the bodies of the seeds, smallest first cell first, until one is over the remaining budget.
int32_t Components(EffectContext& ctx, const std::set<CellKey>& seeds, int32_t tick, int32_t budget);
/// The water body of start (overlay water only, the sea does not count), in CellKey order; marks it in done.
[[nodiscard]] std::vector<CellKey> Flood(const OverlayGrid& o, const CellKey& start, std::unordered_set<CellKey>& done);
/// Levels one body (moving at most its top ResettleComponentLimit cells): the changes made, 0 for none, -1 when
/// they would exceed budget (nothing changes then).
int32_t Settle(EffectContext& ctx, const std::vector<CellKey>& comp, int32_t tick, int32_t budget);

}  // namespace WaterResettle
}  // namespace tarvik
