/*
 * Stores overlay cells in a table while keeping running counts of water and stream cells. Set and
 * Remove learn from the table which cell was displaced and pass its kind to Tally, so the counts
 * need no rescan.
 */
#include "core/terrain/overlay_grid.h"

#include <utility>

#include "core/terrain/grid_serial.h"

namespace tarvik {

OverlayGrid::OverlayGrid() : _serial(NextGridSerial()) {}

OverlayGrid::OverlayGrid(OverlayGrid&& other) noexcept
    : _cells(std::exchange(other._cells, {})),
      _serial(std::exchange(other._serial, NextGridSerial())),
      _waterCount(std::exchange(other._waterCount, 0)),
      _streamCount(std::exchange(other._streamCount, 0)) {}

OverlayGrid& OverlayGrid::operator=(OverlayGrid&& other) noexcept {
    if (this != &other) {
        _cells = std::exchange(other._cells, {});
        _serial = std::exchange(other._serial, NextGridSerial());
        _waterCount = std::exchange(other._waterCount, 0);
        _streamCount = std::exchange(other._streamCount, 0);
    }
    return *this;
}

void OverlayGrid::Tally(OverlayKind kind, int32_t delta) {
    // The counters are plain numbers a caller may also set; they wrap rather than overflow.
    auto add = [delta](int32_t& counter) {
        // Unsigned arithmetic wraps by definition: a delta of -1 becomes 4294967295, and adding
        // that lowers the counter by 1.
        counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + static_cast<uint32_t>(delta));
    };
    if (kind == OverlayKind::Stream) {
        add(_streamCount);
    } else if (kind == OverlayKind::Water) {
        add(_waterCount);
    }
}

void OverlayGrid::Set(const CellKey& key, const OverlayCell& cell) {
    // Replacing water with a stream lowers one counter and raises the other; water over water
    // cancels out.
    if (std::optional<OverlayCell> before = _cells.Set(key, cell)) {
        Tally(before->Kind, -1);
    }
    Tally(cell.Kind, 1);
}

bool OverlayGrid::Remove(const CellKey& key) {
    std::optional<OverlayCell> removed = _cells.Remove(key);
    if (!removed) {
        return false;
    }
    Tally(removed->Kind, -1);
    return true;
}

OverlayGrid OverlayGrid::Clone() const {
    // The constructor draws the new serial. The counters are copied, not recounted, so values set
    // by a caller carry over.
    OverlayGrid copy;
    copy._cells = _cells.Compacted();
    copy._waterCount = _waterCount;
    copy._streamCount = _streamCount;
    return copy;
}

bool OverlayGrid::ContentEquals(const OverlayGrid* other) const {
    // With equal counts, finding each of this grid's entries in the other proves the key sets
    // identical, so no reverse pass is needed.
    if (other == nullptr || other->Count() != Count()) {
        return false;
    }
    for (const Entry& entry : Cells()) {
        const OverlayCell* theirs = other->_cells.Find(entry.Key);
        if (theirs == nullptr || !(*theirs == entry.Cell)) {
            return false;
        }
    }
    return true;
}

}  // namespace tarvik
