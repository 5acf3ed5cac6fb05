#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "core/hex/cell_key.h"
#include "core/terrain/cell_table.h"
#include "core/terrain/terrain_cell.h"

namespace tarvik {

/// The solid terrain of a battle or a compiled map: a cell is solid exactly when the grid holds an entry for it;
/// air is the absence of one. Copies only through `Clone`, which every AI candidate and aim change calls, so it is a
/// flat table copied as plain memory.
class TerrainGrid {
public:
    using Entry = CellEntry<TerrainCell>;
    using Range = CellTable<TerrainCell>::Range;

    /// A range of layers that holds every solid cell the grid has had (it may be wider than the cells left).
    struct LayerSpan {
        int32_t Lowest = std::numeric_limits<int32_t>::max();
        int32_t Highest = std::numeric_limits<int32_t>::min();
    };

    /// Empty, at revision 0.
    TerrainGrid();
    /// The moved-to grid takes over the serial; the moved-from grid is left empty with a new serial.
    TerrainGrid(TerrainGrid&& other) noexcept;
    TerrainGrid& operator=(TerrainGrid&& other) noexcept;
    TerrainGrid(const TerrainGrid&) = delete;
    TerrainGrid& operator=(const TerrainGrid&) = delete;
    ~TerrainGrid() = default;

    /// Unique to this grid within the process; a clone has its own. Caches key on (Serial, Revision).
    [[nodiscard]] uint64_t Serial() const { return _serial; }
    /// Change counter: raised by every Set and Remove, wrapping in 32 bits.
    [[nodiscard]] int32_t Revision() const { return _revision; }
    void SetRevision(int32_t revision) { _revision = revision; }

    /// Number of solid cells.
    [[nodiscard]] int32_t Count() const { return _cells.Count(); }
    [[nodiscard]] bool IsSolid(const CellKey& key) const { return _cells.Contains(key); }
    [[nodiscard]] bool IsSolid(int32_t q, int32_t r, int32_t layer) const { return _cells.Contains({q, r, layer}); }
    [[nodiscard]] std::optional<TerrainCell> TryGet(const CellKey& key) const {
        const TerrainCell* cell = _cells.Find(key);
        return cell != nullptr ? std::optional<TerrainCell>(*cell) : std::nullopt;
    }

    /// Stores or replaces the entry and raises Revision, also when the value is unchanged.
    void Set(const CellKey& key, const TerrainCell& cell);
    /// Raises Revision whether or not the key is present, then removes it; true when an entry was removed.
    bool Remove(const CellKey& key);

    /// An independent grid with every entry, in this grid's order with vacated slots closed up, at revision 0
    /// and with a new serial.
    [[nodiscard]] TerrainGrid Clone() const;
    /// Makes target what Clone gives, a new serial included, reusing the memory target owns alone.
    void CloneInto(TerrainGrid& target) const;

    /// Every entry in table order: insertion order, a vacated slot reused by the next new key.
    /// Invalidated by any change to the grid.
    [[nodiscard]] Range Cells() const { return _cells.Entries(); }
    /// Every key in CellKey order.
    [[nodiscard]] std::vector<CellKey> SortedKeys() const { return _cells.SortedKeys(); }
    /// False for no other grid; else true when both hold the same keys with equal material, durability and object.
    [[nodiscard]] bool ContentEquals(const TerrainGrid* other) const;

    /// No solid cell lies outside this span of layers.
    [[nodiscard]] LayerSpan SolidLayers() const { return _span; }

private:
    CellTable<TerrainCell> _cells;
    uint64_t _serial;
    int32_t _revision = 0;
    LayerSpan _span;
};

}  // namespace tarvik
