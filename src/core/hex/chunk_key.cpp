/*
 * Works out which chunks a change to one cell can affect, and formats chunk keys.
 */
#include "core/hex/chunk_key.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/hex/hex_coord.h"

namespace tarvik {

std::vector<ChunkKey> ChunkKey::ChunksToRefresh(const CellKey& cell) {
    std::vector<ChunkKey> chunks;
    chunks.reserve(9);
    chunks.push_back(FromCell(cell));
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        HexCoord n = HexCoord(cell.Q, cell.R).Neighbor(d);
        chunks.push_back(FromCell({n.Q, n.R, cell.Layer}));
    }
    chunks.push_back(FromCell(cell.Up(1)));
    chunks.push_back(FromCell(cell.Up(-1)));
    // Sorting must come first, as unique removes only neighbouring duplicates. Cell (3,3,1) leaves
    // one chunk; (0,3,1) also yields the one with Cq -1.
    std::sort(chunks.begin(), chunks.end());
    chunks.erase(std::unique(chunks.begin(), chunks.end()), chunks.end());
    return chunks;
}

std::string ChunkKey::ToString() const {
    return fmt::format("chunk({},{},{})", Cq, Cr, Cl);
}

}  // namespace tarvik
