#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tarvik {

class JsonView;

/// One row of the ranking.
struct PlayerRank {
    std::optional<std::string> Nickname;
    std::string Code = "trainee";
    int64_t Position = 0;
    int64_t Score = 0;
    int64_t Wins = 0;
    int64_t Draws = 0;
    int64_t Losses = 0;
    /// The row is the signed-in account's.
    bool IsSelf = false;

    /// The localised rank name ("rank." + code; an empty code counts as "trainee").
    [[nodiscard]] std::string Label() const;

    /// Reads one row; the empty view gives a row of defaults.
    [[nodiscard]] static PlayerRank From(const JsonView& v);
};

}  // namespace tarvik
