#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/hex/cell_key.h"
#include "core/hex/hex_coord.h"
#include "core/terrain/terrain_cell.h"

namespace tarvik {

class EffectContext;

/// Loose material (granular cells and boulders) that lost its footing falls straight down or slides off edges of
/// two layers or more, burying tanks it lands on. Needs the environment.
namespace GranularSettle {

/// Settles in up to MaxSettlePasses passes and returns the moves made. With a scope only the columns of its cells
/// and their neighbours are searched, growing by the columns of whatever moved; null searches the whole map. The
/// run ends once the context's SettleMovesUsed reaches maxMoves.
int32_t Run(EffectContext& ctx, const std::vector<CellKey>* scope, int32_t maxMoves, int32_t tick);
/// The cell holds a boulder (boulder set) or a granular catalogue material.
[[nodiscard]] bool IsLoose(const EffectContext& ctx, const CellKey& k, bool& boulder);
/// The same for a cell already read from the terrain.
[[nodiscard]] bool IsLooseCell(const EffectContext& ctx, const TerrainCell& cell, bool& boulder);
/// Each cell's column and its six neighbours, each once, ordered by Q and then R.
[[nodiscard]] std::vector<HexCoord> Columns(std::span<const CellKey> cells);
/// The loose cells of the columns (every column when null), lowest layer first, then in CellKey order.
[[nodiscard]] std::vector<CellKey> Candidates(const EffectContext& ctx, const std::vector<HexCoord>* columns);
/// Lets one loose cell fall or slide: where its material ended, the cell itself when it was removed, none when
/// nothing happened.
std::optional<CellKey> Step(EffectContext& ctx, const CellKey& k, int32_t tick);
/// The material of from falls down the column of start from start's layer: out of the world, onto a tank's roof
/// (burying it) or onto the ground.
std::optional<CellKey> Drop(EffectContext& ctx, const CellKey& from, const CellKey& start, bool boulder, int32_t tick);

}  // namespace GranularSettle
}  // namespace tarvik
