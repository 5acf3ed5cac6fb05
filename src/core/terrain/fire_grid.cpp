/*
 * Moves and clones fire grids while keeping every serial tied to one grid.
 */
#include "core/terrain/fire_grid.h"

#include <utility>

#include "core/terrain/grid_serial.h"

namespace tarvik {

FireGrid::FireGrid() : _serial(NextGridSerial()) {}

FireGrid::FireGrid(FireGrid&& other) noexcept
    : _cells(std::exchange(other._cells, {})), _serial(std::exchange(other._serial, NextGridSerial())) {}

FireGrid& FireGrid::operator=(FireGrid&& other) noexcept {
    if (this != &other) {
        _cells = std::exchange(other._cells, {});
        _serial = std::exchange(other._serial, NextGridSerial());
    }
    return *this;
}

FireGrid FireGrid::Clone() const {
    FireGrid copy;
    // The clone keeps its constructor's serial and has no vacated slots to reuse, so its next new
    // key enumerates last.
    copy._cells = _cells.Compacted();
    return copy;
}

}  // namespace tarvik
