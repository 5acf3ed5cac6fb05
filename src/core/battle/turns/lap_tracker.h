#pragma once

#include <cstdint>

namespace tarvik {

class BattleState;

/// Laps: a lap is over when every alive seat has acted once. Seats from 64 on are never marked, so with such a seat
/// alive a lap never closes.
namespace LapTracker {

/// Marks the seat as having acted, then closes the lap when it is complete; true when it closed.
bool MarkActed(BattleState& s, int32_t seat);
/// At least one tank is alive and every alive tank's seat bit is set.
[[nodiscard]] bool AllAliveActed(const BattleState& s);
/// Closes the lap (clears the mask, LapNo + 1) when every alive seat has acted; true when it closed.
bool CloseIfComplete(BattleState& s);
/// The owner's seat when alive, else the next alive seat after it (seat order, wrapping); -1 when none is alive.
/// An owner below 0 starts from the last seat.
[[nodiscard]] int32_t CycleSeat(const BattleState& s, int32_t owner);
/// The number of turns until the seat plays (1 for the next turn); max(1, AliveCount) when it never comes up.
[[nodiscard]] int32_t TurnsUntilSeat(const BattleState& s, int32_t seat);

}  // namespace LapTracker
}  // namespace tarvik
