#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/hex/cell_key.h"
#include "core/hex/chunk_key.h"

namespace tarvik {

class TerrainGrid;

/// Which cells lie in which terrain chunk. A chunk's set is made with its first cell and kept when it empties.
class ChunkIndex {
public:
    using CellSet = std::unordered_set<CellKey>;

    void Add(const CellKey& cell);
    /// Takes the cell out of its chunk's set, if there is one.
    void Remove(const CellKey& cell);
    /// The chunk's set, or an empty one.
    [[nodiscard]] const CellSet& CellsIn(const ChunkKey& chunk) const;
    /// Every chunk that has a set, empty ones included, appended to out.
    void Chunks(std::vector<ChunkKey>& out) const;
    [[nodiscard]] int ChunkCount() const { return static_cast<int>(_cells.size()); }
    void Clear();
    /// Clear, then every cell of the grid, object cells included.
    void Rebuild(const TerrainGrid& grid);

    [[nodiscard]] static const CellSet& Empty();

private:
    std::unordered_map<ChunkKey, CellSet> _cells;
};

/// The chunks whose meshes depend on a cell.
namespace ChunkRefresh {

/// The cell's chunk, the chunks of its six same-layer neighbours (and of the layer below them when the cell sits
/// on the lowest layer of its chunk layer, since their top shading looks at it), and those above and below.
void AddTo(std::unordered_set<ChunkKey>& dirty, const CellKey& cell);

}  // namespace ChunkRefresh
}  // namespace tarvik
