#pragma once

#include <cstdint>
#include <vector>

#include "core/env/queries/column_tops.h"
#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
class EffectContext;
class EnvState;
struct WeatherV3Rules;

/// Rain running downhill over the column tops, the erosion it wears into each column, and the gullies cut where
/// erosion reaches the ground's threshold (third-generation weather).
namespace RunoffSystem {

/// Water leaves the column over an edge or into a hole.
inline constexpr int32_t OverEdge = -2;
/// No neighbour column is lower.
inline constexpr int32_t Sink = -1;

/// The runoff of one column.
struct ColumnFlow {
    /// The column's highest solid cell.
    CellKey Top;
    /// Its own rain level plus what runs in from higher columns.
    int32_t Flow = 0;
    /// Direction 0 to 5 of the lower neighbour the water runs to, Sink or OverEdge.
    int32_t Down = Sink;
};

/// The flow of every column, highest columns first (equal layers in CellKey order). Null tops builds them.
[[nodiscard]] std::vector<ColumnFlow> Compute(const BattleState& s, const ColumnTopMap* tops);
/// The direction of the lowest neighbour column below top (the first direction on a tie) with its key in
/// downKey; Sink when none is lower; OverEdge, at once, for a neighbour without a top.
[[nodiscard]] int32_t Downstream(const ColumnTopMap& tops, const CellKey& top, int64_t& downKey);
/// Raining: flows of at least ErosionMinFlow add to their column's erosion, up to MaxErosion. Dry: every entry
/// halves, and entries below 2 go.
void UpdateErosion(EnvState& e, const WeatherV3Rules& v3, const std::vector<ColumnFlow>& flows, bool raining);
/// Cuts the most eroded tops that reached their threshold, at most the tier's cap per phase; a stream above a cut
/// sinks into it. Returns the cells cut.
int32_t Gullies(EffectContext& ctx, int32_t tick);
/// Erosion needed to cut the top cell: GullyErosionLoose or GullyErosionSoft by its material; 0 when it cannot be
/// cut (no cell, part of a map object, indestructible, another material).
[[nodiscard]] int32_t Threshold(const BattleState& s, const WeatherV3Rules& v3, const CellKey& top);

}  // namespace RunoffSystem
}  // namespace tarvik
