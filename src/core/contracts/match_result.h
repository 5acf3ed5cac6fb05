#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvik {

/// Where one seat finished in a match.
struct SeatPlacement {
    int32_t Seat = 0;
    int32_t Team = 0;
    int32_t Placement = 0;
    double Points = 0;

    [[nodiscard]] SeatPlacement Clone() const { return *this; }
};

/// The end of a match: the winner, why, and every seat's placement.
struct MatchResult {
    /// -1 for none.
    int32_t WinnerSeat = -1;
    std::optional<std::string> Reason;
    /// -1 for none.
    int32_t WinnerTeam = -1;
    std::vector<SeatPlacement> Placements;

    /// Neither a winning seat nor a winning team.
    [[nodiscard]] bool IsDraw() const { return WinnerSeat < 0 && WinnerTeam < 0; }
    /// The first placement of the seat, or nullptr.
    [[nodiscard]] const SeatPlacement* PlacementOf(int32_t seat) const;
    /// A copy with its own placements.
    [[nodiscard]] MatchResult Clone() const { return *this; }
};

}  // namespace tarvik
