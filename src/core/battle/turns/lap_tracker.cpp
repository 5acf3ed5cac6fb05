/*
 * Tracks which seats have acted in the current lap and predicts whose turn comes when. MarkActed
 * sets the seat's bit and closes the lap once every alive tank has its bit, which clears the mask
 * and raises the lap number. CycleSeat and TurnsUntilSeat only read the state.
 */
#include "core/battle/turns/lap_tracker.h"

#include <algorithm>

#include "core/battle/state/battle_state.h"
#include "core/battle/turns/turn_flow.h"

namespace tarvik::LapTracker {
namespace {

constexpr int32_t MaskSeats = 64;

bool SeatMarked(uint64_t mask, int32_t seat) {
    // The range check must come before the shift, since shifting a 64-bit value by 64 or more is
    // undefined.
    return seat >= 0 && seat < MaskSeats && (mask & (uint64_t{1} << seat)) != 0;
}

void Close(BattleState& s) {
    s.LapActedSeats = 0;
    s.LapNo += 1;
}

}  // namespace

bool MarkActed(BattleState& s, int32_t seat) {
    if (seat >= 0 && seat < MaskSeats) {
        s.LapActedSeats |= uint64_t{1} << seat;
    }
    return CloseIfComplete(s);
}

bool AllAliveActed(const BattleState& s) {
    bool anyAlive = false;
    for (const TankState& tank : s.Tanks) {
        if (!tank.Alive) {
            continue;
        }
        anyAlive = true;
        if (!SeatMarked(s.LapActedSeats, tank.Seat)) {
            return false;
        }
    }
    // With nobody alive the answer is false, so an empty field does not close laps.
    return anyAlive;
}

bool CloseIfComplete(BattleState& s) {
    if (!AllAliveActed(s)) {
        return false;
    }
    Close(s);
    return true;
}

int32_t CycleSeat(const BattleState& s, int32_t owner) {
    const int32_t n = s.PlayerCount();
    if (n == 0) {
        return -1;
    }
    // With 4 players, owner 6 starts at seat 2 and a negative owner at seat 3; the search then
    // wraps past dead tanks.
    const int32_t start = owner < 0 ? n - 1 : owner % n;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t seat = (start + i) % n;
        // Uses the seat as an index, so Tanks must be ordered by seat.
        if (s.Tanks[static_cast<size_t>(seat)].Alive) {
            return seat;
        }
    }
    return -1;
}

int32_t TurnsUntilSeat(const BattleState& s, int32_t seat) {
    // Works on a copy, so the simulated turns leave the battle's own cursor alone.
    std::optional<std::vector<int32_t>> cursor = s.TeamCursor;
    const bool teams = s.Mode == MatchMode::Teams;
    // Bounds the search for a seat that does not come up, such as 20 steps for 4 players.
    const int32_t maxSteps = s.PlayerCount() * 4 + 4;
    int32_t at = s.CurrentSeat;
    for (int32_t step = 1; step <= maxSteps; ++step) {
        at = TurnFlow::NextTurnSeat(s, at, cursor);
        // Follow the cursor as AdvanceTo would.
        if (teams && cursor.has_value()) {
            const int32_t team = s.TeamOfSeat(at);
            if (team >= 0 && static_cast<size_t>(team) < cursor->size()) {
                (*cursor)[static_cast<size_t>(team)] = at;
            }
        }
        // Steps start at 1, so asking for the current seat gives the distance to its next turn and
        // not 0.
        if (at == seat) {
            return step;
        }
    }
    return std::max(1, s.AliveCount());
}

}  // namespace tarvik::LapTracker
