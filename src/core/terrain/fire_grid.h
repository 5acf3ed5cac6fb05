#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/hex/cell_key.h"
#include "core/terrain/cell_table.h"
#include "core/terrain/fire_cell.h"

namespace tarvik {

/// The burning cells. Table order and cloning follow the terrain grid's rules.
class FireGrid {
public:
    using Entry = CellEntry<FireCell>;
    using Range = CellTable<FireCell>::Range;

    FireGrid();
    /// The moved-to grid takes over the serial; the moved-from grid is left empty with a new serial.
    FireGrid(FireGrid&& other) noexcept;
    FireGrid& operator=(FireGrid&& other) noexcept;
    FireGrid(const FireGrid&) = delete;
    FireGrid& operator=(const FireGrid&) = delete;
    ~FireGrid() = default;

    /// Unique to this grid within the process; a clone has its own.
    [[nodiscard]] uint64_t Serial() const { return _serial; }

    [[nodiscard]] int32_t Count() const { return _cells.Count(); }
    [[nodiscard]] bool Contains(const CellKey& key) const { return _cells.Contains(key); }
    [[nodiscard]] std::optional<FireCell> TryGet(const CellKey& key) const {
        const FireCell* fire = _cells.Find(key);
        return fire != nullptr ? std::optional<FireCell>(*fire) : std::nullopt;
    }
    /// Stores or replaces.
    void Set(const CellKey& key, const FireCell& fire) { _cells.Set(key, fire); }
    /// True when a fire was removed.
    bool Remove(const CellKey& key) { return _cells.Remove(key).has_value(); }

    /// A copy of the cells in this grid's order, vacated slots closed up, with a new serial.
    [[nodiscard]] FireGrid Clone() const;

    /// Every entry in table order (see TerrainGrid::Cells). Invalidated by any change to the grid.
    [[nodiscard]] Range Cells() const { return _cells.Entries(); }
    /// The burning cells in CellKey order.
    [[nodiscard]] std::vector<CellKey> SortedKeys() const { return _cells.SortedKeys(); }

private:
    CellTable<FireCell> _cells;
    uint64_t _serial;
};

}  // namespace tarvik
