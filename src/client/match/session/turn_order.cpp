/*
 * Keeps the living seats sorted by how many turn advances away they act. Update skips the work
 * when nothing it tracks has changed; otherwise Rebuild fills the parallel arrays _seats and
 * _dist, which the checked accessors read. CountUntilWorldPhase uses only the state passed to it.
 */
#include "client/match/session/turn_order.h"

#include "core/battle/state/battle_state.h"
#include "core/battle/turns/lap_tracker.h"
#include "core/contracts/errors.h"

namespace tarvik {

void TurnOrder::Update(const std::shared_ptr<const BattleState>& s, bool replaying) {
    if (s == nullptr) {
        return;
    }
    const std::shared_ptr<const BattleState> last = _state.lock();
    // The version catches a state changed in place. An expired weak pointer locks to null, which
    // never equals s, so a new state is always rebuilt.
    if (last == s && _version == s->Version && _replaying == replaying) {
        return;
    }
    _state = s;
    _version = s->Version;
    _replaying = replaying;
    Rebuild(*s);
}

void TurnOrder::Rebuild(const BattleState& s) {
    _count = 0;
    for (const TankState& tank : s.Tanks) {
        if (!tank.Alive || _count >= MaxSeats) {
            continue;
        }
        const int seat = tank.Seat;
        const int d = seat == s.CurrentSeat ? 0 : LapTracker::TurnsUntilSeat(s, seat);
        // Stable insertion: the tank goes after every listed seat with a distance of d or less.
        int at = _count;
        // With distances 0 and 3 listed, a tank at 1 shifts the 3 up one slot and lands between
        // them.
        while (at > 0 && _dist[static_cast<size_t>(at - 1)] > d) {
            _seats[static_cast<size_t>(at)] = _seats[static_cast<size_t>(at - 1)];
            _dist[static_cast<size_t>(at)] = _dist[static_cast<size_t>(at - 1)];
            --at;
        }
        _seats[static_cast<size_t>(at)] = seat;
        _dist[static_cast<size_t>(at)] = d;
        ++_count;
    }
}

void TurnOrder::CheckIndex(int i) const {
    if (i < 0 || i >= _count) {
        throw ArgumentError("Turn order index out of range: " + std::to_string(i));
    }
}

int TurnOrder::operator[](int i) const {
    CheckIndex(i);
    return _seats[static_cast<size_t>(i)];
}

int TurnOrder::TurnsUntil(int i) const {
    CheckIndex(i);
    return _dist[static_cast<size_t>(i)];
}

int TurnOrder::CountUntilWorldPhase(const BattleState& s) {
    int count = 0;
    for (const TankState& tank : s.Tanks) {
        if (!tank.Alive) {
            continue;
        }
        // The range test comes first because shifting a 64-bit value by 64 or more is undefined.
        if (tank.Seat >= 64 || (s.LapActedSeats & (std::uint64_t{1} << tank.Seat)) == 0) {
            ++count;
        }
    }
    return count;
}

}  // namespace tarvik
