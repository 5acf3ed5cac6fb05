#pragma once

#include <cstddef>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

/// A binary min-heap of cells, lowest first: by Layer, then Q, then R. Water fills basins from the bottom in this
/// order, so the order is part of the rules (and differs from the Q, R, Layer order of CellKey itself).
class CellHeap {
public:
    /// Negative, 0 or positive as a lies below, on or above b in the heap order; 0 only for equal cells.
    [[nodiscard]] static int Compare(const CellKey& a, const CellKey& b);

    [[nodiscard]] size_t Count() const { return _items.size(); }
    void Push(const CellKey& key);
    /// The lowest cell, removed; throws std::out_of_range on an empty heap.
    [[nodiscard]] CellKey Pop();

private:
    std::vector<CellKey> _items;
};

}  // namespace tarvik
