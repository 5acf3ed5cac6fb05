#include "core/terrain/terrain_grid.h"

#include <algorithm>
#include <utility>

#include "core/terrain/grid_serial.h"

namespace tarvik {
namespace {

int32_t Raised(int32_t revision) {
    return static_cast<int32_t>(static_cast<uint32_t>(revision) + 1u);
}

}  // namespace

TerrainGrid::TerrainGrid() : _serial(NextGridSerial()) {}

TerrainGrid::TerrainGrid(TerrainGrid&& other) noexcept
    : _cells(std::exchange(other._cells, {})),
      _serial(std::exchange(other._serial, NextGridSerial())),
      _revision(std::exchange(other._revision, 0)),
      _span(std::exchange(other._span, {})) {}

TerrainGrid& TerrainGrid::operator=(TerrainGrid&& other) noexcept {
    if (this != &other) {
        _cells = std::exchange(other._cells, {});
        _serial = std::exchange(other._serial, NextGridSerial());
        _revision = std::exchange(other._revision, 0);
        _span = std::exchange(other._span, {});
    }
    return *this;
}

void TerrainGrid::Set(const CellKey& key, const TerrainCell& cell) {
    _cells.Set(key, cell);
    _span.Lowest = std::min(_span.Lowest, key.Layer);
    _span.Highest = std::max(_span.Highest, key.Layer);
    _revision = Raised(_revision);
}

bool TerrainGrid::Remove(const CellKey& key) {
    _revision = Raised(_revision);
    return _cells.Remove(key).has_value();
}

TerrainGrid TerrainGrid::Clone() const {
    TerrainGrid copy;
    copy._cells = _cells.Compacted();
    copy._span = _span;
    return copy;
}

void TerrainGrid::CloneInto(TerrainGrid& target) const {
    _cells.CompactedInto(target._cells);
    target._serial = NextGridSerial();
    target._revision = 0;
    target._span = _span;
}

bool TerrainGrid::ContentEquals(const TerrainGrid* other) const {
    if (other == nullptr || other->Count() != Count()) {
        return false;
    }
    for (const Entry& entry : Cells()) {
        const TerrainCell* theirs = other->_cells.Find(entry.Key);
        if (theirs == nullptr || !(*theirs == entry.Cell)) {
            return false;
        }
    }
    return true;
}

}  // namespace tarvik
