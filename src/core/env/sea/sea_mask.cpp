/*
 * Keeps the sea as one bit per cell, with the layers of a column side by side. Flood builds a mask
 * from the terrain, and Grown derives a new one from an existing mask when solid cells have only
 * disappeared; both mark their starting cells and leave the spreading to Fill. Index is the common
 * mapping from cell to bit and answers -1 for cells the sea cannot use, so map limits and excluded
 * columns are decided in one place. Cells unpacks the bits into a set on demand.
 */
#include "core/env/sea/sea_mask.h"

#include <algorithm>
#include <bit>

#include "core/env/sea/flood_mask.h"
#include "core/hex/hex_coord.h"
#include "core/maps/map_bounds.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik {
namespace {

constexpr uint64_t One = 1;

// The upper part of the index picks the word and the low six bits the position: index 130 is bit 2
// of word 2. The index is not range-checked, so a -1 from Index must be filtered out first.
bool TestBit(const std::vector<uint64_t>& bits, int64_t index) {
    return ((bits[static_cast<size_t>(index >> 6)] >> (index & 63)) & One) != 0;
}

void SetBit(std::vector<uint64_t>& bits, int64_t index) {
    bits[static_cast<size_t>(index >> 6)] |= One << (index & 63);
}

}  // namespace

std::shared_ptr<const SeaMaskCells> SeaMaskCells::Flood(const TerrainGrid& terrain, const MapBounds& bounds,
                                                        int32_t seaLevel, const MapEnvironment* env) {
    auto mask = std::make_shared<SeaMaskCells>();
    const int32_t top = std::min(seaLevel, bounds.MaxLayer);
    if (seaLevel == FloodMask::NoSea || top < bounds.MinLayer || bounds.Radius < 0) {
        return mask;
    }
    mask->_radius = bounds.Radius;
    mask->_minLayer = bounds.MinLayer;
    mask->_top = top;
    // Both ends count: a floor of -2 and a top of 3 make 6 layers.
    mask->_layers = int64_t{top} - int64_t{bounds.MinLayer} + 1;
    const int64_t side = 2 * int64_t{bounds.Radius} + 1;
    // A full square of columns makes the index plain arithmetic: radius 2 gives 5 by 5 slots, and
    // those outside the hexagon or in an excluded zone stay 0.
    mask->_open.assign(static_cast<size_t>(side * side), 0);
    for (int64_t q = -bounds.Radius; q <= bounds.Radius; ++q) {
        for (int64_t r = -bounds.Radius; r <= bounds.Radius; ++r) {
            const auto cq = static_cast<int32_t>(q);
            const auto cr = static_cast<int32_t>(r);
            if (HexCoord::Distance64(cq, cr, 0, 0) <= bounds.Radius && !FloodMask::Excluded(env, cq, cr)) {
                mask->_open[static_cast<size_t>((q + bounds.Radius) * side + (r + bounds.Radius))] = 1;
            }
        }
    }
    // Rounded up to whole words: 25 columns of 3 layers need 75 bits, hence 2 words.
    const size_t words = static_cast<size_t>((side * side * mask->_layers + 63) / 64);
    mask->_sea.assign(words, 0);
    // Must follow the setup above, since SolidPicture takes its size from _sea and finds its bits
    // through Index, which reads _open and the layer range.
    mask->_solid = mask->SolidPicture(terrain);

    // The sea enters through the floor of every open column and the whole height of the rim.
    std::vector<int64_t> queue;
    for (int64_t q = -bounds.Radius; q <= bounds.Radius; ++q) {
        for (int64_t r = -bounds.Radius; r <= bounds.Radius; ++r) {
            const auto cq = static_cast<int32_t>(q);
            const auto cr = static_cast<int32_t>(r);
            // The floor cell stands for the whole column here: a negative index means that the
            // column is closed.
            if (mask->Index(cq, cr, bounds.MinLayer) < 0) {
                continue;
            }
            const bool rim = HexCoord::Distance64(cq, cr, 0, 0) == bounds.Radius;
            const int32_t highest = rim ? top : bounds.MinLayer;
            for (int64_t layer = bounds.MinLayer; layer <= highest; ++layer) {
                const int64_t index = mask->Index(cq, cr, static_cast<int32_t>(layer));
                if (!TestBit(mask->_solid, index) && !TestBit(mask->_sea, index)) {
                    SetBit(mask->_sea, index);
                    queue.push_back(index);
                }
            }
        }
    }
    // Fill expects the queued cells to be marked in _sea already; it marks only the ones it adds.
    mask->Fill(queue);
    return mask;
}

// Derives the mask for terrain that lost solid cells, leaving this one unchanged. The bits must be
// laid out as by this mask's own SolidPicture. Null tells the caller to flood from scratch.
std::shared_ptr<const SeaMaskCells> SeaMaskCells::Grown(const std::vector<uint64_t>& solid) const {
    if (solid.size() != _solid.size()) {
        return nullptr;
    }
    auto mask = std::make_shared<SeaMaskCells>(*this);
    // The copy shares the old unpacked set, which would make Cells answer without the new sea
    // cells.
    mask->_set.reset();
    // Replaced before the loop so that Fill can enter the freed cells: one that has no sea
    // neighbour yet when examined is still reached later through another freed cell.
    mask->_solid = solid;
    std::vector<int64_t> queue;
    const int64_t side = 2 * int64_t{_radius} + 1;
    for (size_t word = 0; word < solid.size(); ++word) {
        // A newly solid cell may cut water off from its source, and growing can only add sea,
        // never take it away.
        if ((solid[word] & ~_solid[word]) != 0) {
            return nullptr;
        }
        uint64_t removed = _solid[word] & ~solid[word];
        while (removed != 0) {
            const int bit = std::countr_zero(removed);
            // Clears the lowest set bit, so the loop runs once per freed cell and not 64 times per
            // word.
            removed &= removed - 1;
            const int64_t index = static_cast<int64_t>(word) * 64 + bit;
            // Reverses Index: with radius 2, floor 0 and 3 layers, index 38 is column 12 and layer
            // 2, and column 12 is q 0, r 0.
            const int64_t column = index / _layers;
            const auto layer = static_cast<int32_t>(index % _layers + _minLayer);
            const auto q = static_cast<int32_t>(column / side - _radius);
            const auto r = static_cast<int32_t>(column % side - _radius);
            // A freed cell joins the sea when the sea could have entered it: as a seed, or from a sea neighbour.
            bool reached = layer == _minLayer || HexCoord::Distance64(q, r, 0, 0) == _radius;
            for (int d = 0; d < HexCoord::DirectionCount && !reached; ++d) {
                const int64_t next = Index(q + HexCoord::DirQ[d], r + HexCoord::DirR[d], layer);
                reached = next >= 0 && TestBit(mask->_sea, next);
            }
            // The cell above is the next bit, but only inside the column; past _top that bit is
            // the floor of another column.
            if (!reached && layer < _top) {
                reached = TestBit(mask->_sea, index + 1);
            }
            if (!reached && layer > _minLayer) {
                reached = TestBit(mask->_sea, index - 1);
            }
            if (reached && !TestBit(mask->_sea, index)) {
                SetBit(mask->_sea, index);
                queue.push_back(index);
            }
        }
    }
    mask->Fill(queue);
    return mask;
}

void SeaMaskCells::Fill(std::vector<int64_t>& queue) {
    const int64_t side = 2 * int64_t{_radius} + 1;
    auto visit = [&](int64_t index) {
        // Marking a cell as it is queued keeps it from being queued again by its other neighbours.
        if (index >= 0 && !TestBit(_solid, index) && !TestBit(_sea, index)) {
            SetBit(_sea, index);
            queue.push_back(index);
        }
    };
    // Recounted from all the bits at the end, because a grown mask starts with sea cells that
    // never pass through the queue.
    _count = 0;
    // Walks by position because visit appends to the same vector, which may move its storage and
    // invalidate iterators.
    for (size_t head = 0; head < queue.size(); ++head) {
        const int64_t index = queue[head];
        const int64_t column = index / _layers;
        const auto layer = static_cast<int32_t>(index % _layers + _minLayer);
        const auto q = static_cast<int32_t>(column / side - _radius);
        const auto r = static_cast<int32_t>(column % side - _radius);
        for (int d = 0; d < HexCoord::DirectionCount; ++d) {
            visit(Index(q + HexCoord::DirQ[d], r + HexCoord::DirR[d], layer));
        }
        if (layer < _top) {
            visit(index + 1);
        }
        if (layer > _minLayer) {
            visit(index - 1);
        }
    }
    for (const uint64_t word : _sea) {
        _count += std::popcount(word);
    }
}

// Maps a cell to its bit, or to -1 outside the layers, the square or the open columns. With radius
// 2, floor 0 and 3 layers, cell (1, -1, 2) has offsets 3 and 1, column 16 and index 50.
int64_t SeaMaskCells::Index(int32_t q, int32_t r, int32_t layer) const {
    if (_layers <= 0 || layer < _minLayer || layer > _top) {
        return -1;
    }
    const int64_t dq = int64_t{q} + _radius;
    const int64_t dr = int64_t{r} + _radius;
    const int64_t side = 2 * int64_t{_radius} + 1;
    if (dq < 0 || dr < 0 || dq >= side || dr >= side) {
        return -1;
    }
    const int64_t column = dq * side + dr;
    if (_open[static_cast<size_t>(column)] == 0) {
        return -1;
    }
    return column * _layers + (int64_t{layer} - _minLayer);
}

bool SeaMaskCells::Contains(const CellKey& key) const {
    const int64_t index = Index(key.Q, key.R, key.Layer);
    return index >= 0 && TestBit(_sea, index);
}

std::vector<uint64_t> SeaMaskCells::SolidPicture(const TerrainGrid& terrain) const {
    std::vector<uint64_t> solid(_sea.size(), 0);
    if (_layers <= 0) {
        return solid;
    }
    for (const TerrainGrid::Entry& entry : terrain.Cells()) {
        const int64_t index = Index(entry.Key.Q, entry.Key.R, entry.Key.Layer);
        // Terrain above _top or in a closed column has no bit, so changes there leave the picture
        // the same.
        if (index >= 0) {
            SetBit(solid, index);
        }
    }
    return solid;
}

// Built at the first call and kept in _set, so this const method writes: the first call must not
// overlap another one. The reference points into the set this mask holds.
const std::unordered_set<CellKey>& SeaMaskCells::Cells() const {
    if (_set == nullptr) {
        auto cells = std::make_shared<std::unordered_set<CellKey>>();
        cells->reserve(static_cast<size_t>(_count));
        const int64_t side = 2 * int64_t{_radius} + 1;
        for (size_t word = 0; word < _sea.size(); ++word) {
            uint64_t bits = _sea[word];
            while (bits != 0) {
                const int64_t index = static_cast<int64_t>(word) * 64 + std::countr_zero(bits);
                bits &= bits - 1;
                const int64_t column = index / _layers;
                cells->insert(CellKey(static_cast<int32_t>(column / side - _radius),
                                      static_cast<int32_t>(column % side - _radius),
                                      static_cast<int32_t>(index % _layers + _minLayer)));
            }
        }
        _set = std::move(cells);
    }
    return *_set;
}

}  // namespace tarvik
