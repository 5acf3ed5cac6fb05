#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/hex/cell_key.h"
#include "core/terrain/cell_table.h"
#include "core/terrain/overlay_cell.h"

namespace tarvik {

/// The overlay cells laid over the terrain (water, streams, foliage, bushes), with counts of water and stream cells
/// kept in step by Set and Remove. Table order and cloning follow the terrain grid's rules.
class OverlayGrid {
public:
    using Entry = CellEntry<OverlayCell>;
    using Range = CellTable<OverlayCell>::Range;

    /// Empty, both counters 0.
    OverlayGrid();
    /// The moved-to grid takes over the serial; the moved-from grid is left empty with a new serial.
    OverlayGrid(OverlayGrid&& other) noexcept;
    OverlayGrid& operator=(OverlayGrid&& other) noexcept;
    OverlayGrid(const OverlayGrid&) = delete;
    OverlayGrid& operator=(const OverlayGrid&) = delete;
    ~OverlayGrid() = default;

    /// Unique to this grid within the process; a clone has its own.
    [[nodiscard]] uint64_t Serial() const { return _serial; }

    /// Cells of kind Water, unless a caller set it otherwise.
    [[nodiscard]] int32_t WaterCount() const { return _waterCount; }
    void SetWaterCount(int32_t count) { _waterCount = count; }
    /// Cells of kind Stream, unless a caller set it otherwise.
    [[nodiscard]] int32_t StreamCount() const { return _streamCount; }
    void SetStreamCount(int32_t count) { _streamCount = count; }

    [[nodiscard]] int32_t Count() const { return _cells.Count(); }
    [[nodiscard]] std::optional<OverlayCell> TryGet(const CellKey& key) const {
        const OverlayCell* cell = _cells.Find(key);
        return cell != nullptr ? std::optional<OverlayCell>(*cell) : std::nullopt;
    }
    /// None when the key holds nothing.
    [[nodiscard]] OverlayKind KindAt(const CellKey& key) const {
        const OverlayCell* cell = _cells.Find(key);
        return cell != nullptr ? cell->Kind : OverlayKind::None;
    }
    [[nodiscard]] bool IsWater(const CellKey& key) const { return KindAt(key) == OverlayKind::Water; }
    [[nodiscard]] bool IsLeafy(const CellKey& key) const { return OverlayKinds::IsLeafy(KindAt(key)); }

    /// Stores or replaces the cell, moving the counters from the old kind to the new one.
    void Set(const CellKey& key, const OverlayCell& cell);
    /// Removes the cell and lowers its kind's counter; false, changing nothing, when there is none.
    bool Remove(const CellKey& key);
    /// Adds delta to StreamCount for Stream or to WaterCount for Water; other kinds change nothing.
    void Tally(OverlayKind kind, int32_t delta);

    /// A copy of the cells (in this grid's order, vacated slots closed up) and of both counters, with a new serial.
    [[nodiscard]] OverlayGrid Clone() const;

    /// Every entry in table order (see TerrainGrid::Cells). Invalidated by any change to the grid.
    [[nodiscard]] Range Cells() const { return _cells.Entries(); }
    /// Every key in CellKey order.
    [[nodiscard]] std::vector<CellKey> SortedKeys() const { return _cells.SortedKeys(); }
    /// False for no other grid; else true when both hold the same keys with equal kind, hp and object.
    /// The counters are not compared.
    [[nodiscard]] bool ContentEquals(const OverlayGrid* other) const;

private:
    CellTable<OverlayCell> _cells;
    uint64_t _serial;
    int32_t _waterCount = 0;
    int32_t _streamCount = 0;
};

}  // namespace tarvik
