#pragma once

#include <optional>
#include <string>

#include "client/services/online/wire/utc_time.h"

namespace tarvik {

class JsonView;

/// One finished match of the player; every member has a fall-back.
struct MatchHistoryRow {
    std::optional<std::string> MatchId;
    /// UTC; none when missing or unreadable.
    std::optional<UtcTime> EndedAt;
    std::optional<std::string> Mode;
    int RoundLimit = 1;
    std::optional<std::string> MapVersionId;
    int Players = 0;
    /// The player's seat, 0-based.
    int Seat = 0;
    /// 1 for the winner; 0 when unknown.
    int Placement = 0;
    double Points = 0.0;
    /// "win", "draw", or another value for a loss.
    std::optional<std::string> Outcome;
    bool Forfeited = false;

    /// One element of the history; anything but an object gives a row of fall-backs. Never fails.
    [[nodiscard]] static MatchHistoryRow From(const JsonView& view);
};

}  // namespace tarvik
