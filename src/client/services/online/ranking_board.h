#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "client/services/online/player_rank.h"

namespace tarvik {

class JsonView;

/// One answer of the ranking endpoint: the counts, the account's own row and the leaders.
struct RankingBoard {
    int64_t RegisteredPlayers = 0;
    int64_t RankedPlayers = 0;
    /// The server has the account's tutorial as finished.
    bool TutorialCompleted = false;
    /// The account's own row; the reader always sets it.
    std::optional<PlayerRank> Me;
    /// In the server's order.
    std::vector<PlayerRank> Leaders;

    /// Reads the answer; never fails.
    [[nodiscard]] static RankingBoard From(const JsonView& v);
};

}  // namespace tarvik
