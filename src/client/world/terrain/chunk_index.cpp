/*
 * Groups cells into per-chunk sets and works out which chunks a changed cell touches. Both parts
 * use ChunkKey::FromCell, so a key from AddTo can be passed straight to CellsIn. The index keeps
 * no link to the grid, so later cell changes must come through Add, Remove or another Rebuild.
 */
#include "client/world/terrain/chunk_index.h"

#include "core/hex/hex_coord.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik {

void ChunkIndex::Add(const CellKey& cell) {
    _cells[ChunkKey::FromCell(cell)].insert(cell);
}

void ChunkIndex::Remove(const CellKey& cell) {
    // Uses find because operator[] would create a set for an unknown chunk, which Chunks would
    // then list.
    auto at = _cells.find(ChunkKey::FromCell(cell));
    if (at != _cells.end()) {
        at->second.erase(cell);
    }
}

const ChunkIndex::CellSet& ChunkIndex::CellsIn(const ChunkKey& chunk) const {
    auto at = _cells.find(chunk);
    // A found set is returned live: Add and Remove alter it, and Clear or Rebuild leaves the
    // reference dangling.
    return at == _cells.end() ? Empty() : at->second;
}

void ChunkIndex::Chunks(std::vector<ChunkKey>& out) const {
    for (const auto& [chunk, cells] : _cells) {
        out.push_back(chunk);
    }
}

void ChunkIndex::Clear() {
    _cells.clear();
}

void ChunkIndex::Rebuild(const TerrainGrid& grid) {
    Clear();
    for (const auto& entry : grid.Cells()) {
        Add(entry.Key);
    }
}

const ChunkIndex::CellSet& ChunkIndex::Empty() {
    static const CellSet empty;
    return empty;
}

void ChunkRefresh::AddTo(std::unordered_set<ChunkKey>& dirty, const CellKey& cell) {
    ChunkKey own = ChunkKey::FromCell(cell);
    ChunkKey below = ChunkKey::FromCell(cell.Up(-1));
    dirty.insert(own);
    HexCoord column(cell.Q, cell.R);
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        HexCoord n = column.Neighbor(d);
        dirty.insert(ChunkKey::FromCell({n.Q, n.R, cell.Layer}));
        // With equal Cl, the neighbours one layer down share the chunks just inserted.
        if (own.Cl != below.Cl) {
            dirty.insert(ChunkKey::FromCell({n.Q, n.R, cell.Up(-1).Layer}));
        }
    }
    dirty.insert(ChunkKey::FromCell(cell.Up(1)));
    dirty.insert(below);
}

}  // namespace tarvik
