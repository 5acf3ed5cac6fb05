#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvik {

class BattleState;

/// Seats and teams of a state that came from outside, checked before the rules index tanks or team tables with
/// them. Everything the battle factory and the resolver produce passes.
namespace SeatBounds {

/// At most BattleSetup::MaxPlayers tanks with Tanks[i].Seat == i; CurrentSeat names a tank (0 without tanks);
/// TeamOf has one team in 0 to count - 1 per seat; TeamCursor has at most one entry per seat, each -1 or a seat,
/// and in teams mode one entry for every team TeamOf names. Throws FormatError naming the first field out of range.
void Check(const BattleState& s);

}  // namespace SeatBounds
}  // namespace tarvik
