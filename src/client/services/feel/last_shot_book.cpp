/*
 * Remembers by seat where shots landed and how long a threat lasts, in fixed arrays that IsSeat
 * guards on writing. Cell alone has no such guard: its at() throws for a seat or index out of
 * range.
 */
#include "client/services/feel/last_shot_book.h"

#include <algorithm>

namespace tarvik {

namespace {
bool IsSeat(int seat) {
    return seat >= 0 && seat < LastShotBook::MaxSeats;
}
}  // namespace

void LastShotBook::Record(int seat, int64_t version, const CellKey& cell) {
    if (!IsSeat(seat)) {
        return;
    }
    auto s = static_cast<size_t>(seat);
    // A shot with several impacts reports the same version again, and only its first may shift the
    // cells.
    if (version == _action[s]) {
        return;
    }
    _action[s] = version;
    // The latest cell must move back before it is overwritten.
    _cells[s][1] = _cells[s][0];
    _cells[s][0] = cell;
    _count[s] = std::min(_count[s] + 1, 2);
}

int LastShotBook::Count(int seat) const {
    return IsSeat(seat) ? _count[static_cast<size_t>(seat)] : 0;
}

const CellKey& LastShotBook::Cell(int seat, int i) const {
    return _cells.at(static_cast<size_t>(seat)).at(static_cast<size_t>(i));
}

void LastShotBook::Clear() {
    _count.fill(0);
    _action.fill(0);
}

void ThreatBoard::Mark(int seat, float until) {
    if (IsSeat(seat)) {
        float& slot = _until[static_cast<size_t>(seat)];
        slot = std::max(slot, until);
    }
}

bool ThreatBoard::IsThreatened(int seat, float now) const {
    return IsSeat(seat) && now < _until[static_cast<size_t>(seat)];
}

}  // namespace tarvik
